#include <dlfcn.h>
#include <veltrane/Veltrane.h>

#include <csignal>

#include "Faults.h"
#include "Holdings.h"
#include "support/PngFiles.h"

namespace Orvo::test {
namespace {

using namespace Veltrane;

/// The module as a host sees it that loads it by name.
struct Module {
    template <class Function>
    Function* find(const char* name) const {
        return reinterpret_cast<Function*>(dlsym(handle, name));
    }

    /// Null when it fails. The pipe reads from a temporary copy.
    ImagePipe* connect() const {
        Bytes file = Picture(Rgb, 8, {8, 8}).file();
        ImagePipe* pipe = nullptr;
        find<long(unsigned char*, unsigned, ImagePipe*&)>("_ZN8Veltrane7ConnectEPhjRP9ImagePipe")(file.data(),
                                                                                                  file.size(), pipe);
        return pipe;
    }

    long disconnect(ImagePipe* pipe) const {
        return find<long(ImagePipe*)>("_ZN8Veltrane10DisconnectEP9ImagePipe")(pipe);
    }

    void* handle = dlopen(MODULE_PATH, RTLD_NOW);
};

long readReduced(ImagePipe& pipe) {
    std::uint32_t pixels[4 * 4];
    void* buffer = pixels;
    return pipe.read({4, 4}, 0, 0, 4, 4, SmoothQuality, RgbaLayout, &buffer, 0, 0, 0, 0, 0);
}

/// Loads the module, uses it and unloads it. Answers false when it was inert.
bool visit(Fault& fault) {
    const Module module = fault.during([] { return Module(); });
    ImagePipe* pipe = module.connect();
    if (pipe) {
        EXPECT_EQ(readReduced(*pipe), Success);
        EXPECT_EQ(module.disconnect(pipe), Success);
    }
    dlclose(module.handle);
    EXPECT_EQ(dlopen(MODULE_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr);
    return pipe != nullptr;
}

TEST(Loading, AgainAndAgainLeavesNothingBehind) {
    Fault none;
    // The loader's own tables take a few rounds to settle.
    for (int round = 0; round < 5; ++round) visit(none);
    const Holdings before = Holdings::now();
    for (int round = 0; round < 20; ++round) ASSERT_TRUE(visit(none));
    const Holdings after = Holdings::now();
    EXPECT_EQ(after.descriptors, before.descriptors);
    EXPECT_EQ(after.mappings, before.mappings);
    // The address sanitizer itself keeps a little for each load. It reports what is lost when the program ends.
#ifndef __SANITIZE_ADDRESS__
    EXPECT_EQ(after.memory, before.memory);
#endif
}

TEST(Loading, WithoutMemoryLeavesTheModuleInert) {
    const int descriptors = Holdings::now().descriptors;
    for (const bool lasting : {false, true})
        for (int first = 0;; ++first) {
            Fault fault{Resource::Objects, first, lasting};
            const bool worked = visit(fault);
            ASSERT_NE(worked, fault.hasStruck()) << first;
            if (worked) break;
        }
    EXPECT_EQ(Holdings::now().descriptors, descriptors);
}

/// Each of these hosts is a process of its own, which must leave its temporary folder empty.
class LoadingDeathTest : public testing::Test {
protected:
    ~LoadingDeathTest() override { EXPECT_TRUE(temporary_.isEmpty()); }

    Module load() const {
        setenv("TMPDIR", temporary_.path().c_str(), 1);
        return {};
    }

private:
    ScratchFolder temporary_;
};

TEST_F(LoadingDeathTest, AHostMayExitWithAPipeConnected) {
    static ImagePipe* volatile pipe = nullptr;
    const auto live = [this] {
        pipe = load().connect();
        std::exit(static_cast<int>(readReduced(*pipe)));
    };
    EXPECT_EXIT(live(), testing::ExitedWithCode(0), "^$");
}

TEST_F(LoadingDeathTest, AStaticObjectMayUseItsPipeToTheEnd) {
    struct Owner {
        ~Owner() {
            readReduced(*pipe);
            module->disconnect(pipe);
        }

        std::optional<Module> module;
        ImagePipe* pipe = nullptr;
    };
    // An object that is older than the module outlives it.
    const auto live = [this](bool older) {
        if (!older) load();
        static Owner owner;
        owner.pipe = owner.module.emplace(load()).connect();
        std::exit(0);
    };
    EXPECT_EXIT(live(false), testing::ExitedWithCode(0), "^$");
    EXPECT_EXIT(live(true), testing::ExitedWithCode(0), "^$");
}

TEST_F(LoadingDeathTest, AHostThatIsKilledLeavesNoFile) {
    EXPECT_EXIT(load().connect() && std::raise(SIGKILL), testing::KilledBySignal(SIGKILL), "^$");
}

}  // namespace
}  // namespace Orvo::test
