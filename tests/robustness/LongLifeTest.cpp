#include <orvo/Correlation.h>

#include <array>
#include <climits>
#include <random>

#include "Holdings.h"
#include "Samples.h"

namespace Orvo::test {
namespace {

using namespace Veltrane;
using LongLife = HostTest;

TEST_F(LongLife, TenThousandConnectsLeaveNothingBehind) {
    struct Source {
        Bytes file;
        std::string path{};
        std::optional<Raster> expected{};
    };
    std::vector<Source> sources{{Sample{"BMP"}.file()}, {Sample{"JPEG"}.file()}, {Sample{"TIFF"}.file()},
                                {transparentPng()},     {directlyReadTiff()},    {delayLoaded("BMP")}};
    const auto look = [](ImagePipe& pipe) {
        const int width = pipe.size().x;
        return view(pipe, {RgbaLayout, {width > 100 ? width : 9, 8}, SmoothQuality, {}, {8, 8}});
    };
    for (Source& source : sources) {
        source.path = scratch.path(std::to_string(&source - sources.data()));
        writeFile(source.path, source.file);
        source.expected = look(*connect(source.file)).value();
    }

    std::mt19937 dice(1);
    // Answers the largest size of the temporary files.
    const auto live = [&](int connects) {
        std::int64_t peak = 0;
        std::array<std::pair<Pipe, const Source*>, 8> open;
        while (connects > 0 && !HasFailure()) {
            auto& [pipe, source] = open[dice() % open.size()];
            if (!pipe) {
                source = &sources[dice() % sources.size()];
                pipe = dice() % 2 == 0 ? connect(source->path) : connect(source->file);
                if (--connects % 10 == 0) peak = std::max(peak, Holdings::now().temporaryBytes);
            } else if (dice() % 2 == 0) {
                EXPECT_TRUE(look(*pipe) == source->expected) << source->path;
            } else {
                pipe.reset();
            }
        }
        return peak;
    };
    // The session's lists grow to the most that they have had to hold.
    const std::int64_t earlyPeak = live(1000);
    const Holdings before = Holdings::now();
    const std::int64_t peak = live(10'000);
    const Holdings after = Holdings::now();
    EXPECT_NEAR(after.memory, before.memory, 4096);
    EXPECT_EQ(after.mappings, 0);
    EXPECT_EQ(after.descriptors, before.descriptors);
    EXPECT_EQ(after.temporaryBytes, 0);
    EXPECT_LT(peak, 2 * earlyPeak);
    std::cout << "before: " << before << "\nafter: " << after << "\ntemporary bytes at most: " << earlyPeak << ", then "
              << peak << '\n';
}

/// Makes a folder in `path` whose own path, with its last slash, has that many bytes, few of them ASCII.
std::string deepFolder(std::string path, std::size_t length) {
    while (path.size() + 20 < length) path += "Größe 地図\xFF/";
    path.append(length - path.size() - 1, 'x').append("/");
    std::filesystem::create_directories(path);
    return path;
}

bool hasGeoreference(ImageFormatCodec& codec, const std::string& path) {
    const auto reader = own(codec.openForRead(FileSpecifier::onDisk(path)));
    return own(own(reader->openFrame(0))->getPropertyById(PropertyId::Correlation)) != nullptr;
}

TEST_F(LongLife, LongAndForeignPathsWork) {
    for (const std::size_t length : {300, PATH_MAX - 40}) {
        const std::string folder = deepFolder(scratch.path(), length);
        setenv("TMPDIR", folder.c_str(), 1);
        for (const char* format : {"BMP", "JPEG", "PNG", "TIFF"}) {
            SCOPED_TRACE(testing::Message() << format << " at " << length);
            const std::string path = folder + format + " карта.ü";
            ASSERT_TRUE((Sample{.format = format, .withWorldFile = true}.write(codecNamed(format), path)));
            EXPECT_TRUE(hasGeoreference(codecNamed(format), path));
            EXPECT_EQ(view(*connect(path)).value(), view(*connect(readFile(path))));
        }
    }
}

TEST_F(LongLife, PathsBeyondTheSystemsLimitsFail) {
    const std::string folder = deepFolder(scratch.path(), PATH_MAX - 10);
    Bytes file = Sample{"BMP"}.file();
    for (std::string path : {folder + "0123456789", scratch.path(std::string(300, 'x')), std::string(100'000, 'x')}) {
        setenv("TMPDIR", path.c_str(), 1);
        ImagePipe* pipe = nullptr;
        HBITMAP bitmap = nullptr;
        EXPECT_EQ(Connect(path.data(), pipe), Failure);
        EXPECT_EQ(Connect(file.data(), file.size(), pipe), Failure);
        EXPECT_EQ(CreateBitmap(bitmap, path.data(), false), Failure);
        for (const char* format : {"BMP", "JPEG", "PNG", "TIFF"})
            EXPECT_FALSE(Sample{format}.write(codecNamed(format), path));
    }

    // The image's path just fits, and those of its side files do not.
    const std::string path = folder + "012345678";
    EXPECT_FALSE((Sample{.format = "PNG", .withWorldFile = true}.write(codecNamed("PNG"), path)));
    writeFile(path, file);
    EXPECT_FALSE(hasGeoreference(codecNamed("BMP"), path));
    EXPECT_TRUE(view(*connect(path)));
}

}  // namespace
}  // namespace Orvo::test
