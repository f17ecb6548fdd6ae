/*
 * Checks the module's list of codecs and how it starts and ends. The first tests share a loaded
 * module through the host fixture, which has already registered a codec of its own. The death
 * tests need a fresh process, because they look at what happens while the module loads or unloads.
 */
#include <orvo/CustomPropertyNames.h>

#include <cstdio>
#include <cstdlib>

#include "Host.h"

namespace Orvo::test {
namespace {

using namespace Veltrane;
using Module = HostTest;

TEST_F(Module, ListsItsOwnCodecsFirst) {
    std::vector<std::string> names;
    for (unsigned index = 0; index < 4; ++index) {
        StringBuffer name;
        GetCodec(index)->getName(name);
        names.emplace_back(name.text());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"TIFF", "PNG", "BMP", "JPEG"}));
    // The index just past the last codec gives null.
    EXPECT_EQ(GetCodec(GetNumCodecs()), nullptr);
}

TEST_F(Module, LetsAHostAskForTheNamesOfCustomProperties) {
    std::vector<std::string> names;
    for (unsigned index = 0; index < 4; ++index) {
        // Codecs without the interface, or without a property at index 1, are skipped, so four
        // codecs yield three names here.
        auto* codec = dynamic_cast<CustomPropertyNamesInterface*>(GetCodec(index));
        if (StringBuffer name; codec && codec->getCustomPropertyName(1, name)) names.emplace_back(name.text());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Byte order", "Physical Scale", "Progressive Output"}));
}

TEST_F(Module, ListsACodecOfAnotherContractButNeverAsksIt) {
    // The null registration must not count, so the two calls together add one codec, and it takes
    // the index that was the count before.
    const unsigned before = GetNumCodecs();
    auto* codec = new MemoryCodec;
    codec->apiVersion = 2;
    EXPECT_EQ(RegisterFormatCodec(nullptr), InvalidArgument);
    EXPECT_EQ(RegisterFormatCodec(codec), Success);
    EXPECT_EQ(GetNumCodecs(), before + 1);
    EXPECT_EQ(GetCodec(before), codec);
    EXPECT_THROW(connect("unknown"), std::runtime_error);
    EXPECT_EQ(codec->probes, 0);
}

/// These run in a process of their own, which loads the module anew.
class ModuleDeathTest : public testing::Test {
protected:
    // In this style the child runs the program again from its start and repeats the test body up
    // to the EXPECT_EXIT, instead of going on from a fork.
    ModuleDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ModuleDeathTest, DeletesAHostsCodecWhenItIsUnloaded) {
    struct Noisy : MemoryCodec {
        ~Noisy() override { std::fputs("deleted", stderr); }
    };
    // The exit code is the result of the registration, so 0 also shows that it succeeded. Nothing
    // here deletes the codec, so the text can only come from the module.
    EXPECT_EXIT(std::exit(int(RegisterFormatCodec(new Noisy))), testing::ExitedWithCode(0), "deleted");
}

TEST_F(ModuleDeathTest, StaysInertWithoutATemporaryFolder) {
    const auto isInert = [] {
        // The codec may stand on the stack because a refused registration must not take ownership
        // of it.
        MemoryCodec codec;
        ImagePipe* pipe = nullptr;
        HBITMAP bitmap = nullptr;
        char path[] = "memory";
        return GetNumCodecs() == 0 && RegisterFormatCodec(&codec) == Failure && Connect(path, pipe) == Failure &&
               Connect(nullptr, 0, PngFormat, pipe) == Failure && CreateBitmap(bitmap, path, false) == Failure;
    };
    // The child repeats this line with the folder already missing. The overload with an error code
    // then returns an empty path where the other would throw.
    std::error_code ignored;
    const std::string former = std::filesystem::temp_directory_path(ignored);
    // Set before the child starts, so that it inherits the value by the time its module loads.
    setenv("TMPDIR", "/nowhere/at/all", 1);
    EXPECT_EXIT(std::exit(isInert() ? 0 : 1), testing::ExitedWithCode(0), "^$");
    setenv("TMPDIR", former.c_str(), 1);
}

}  // namespace
}  // namespace Orvo::test
