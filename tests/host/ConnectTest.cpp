/*
 * Checks the ways to open an image: from a path, from memory or from a stream, the last two with
 * or without a named format. The fixture runs the same bytes through all five forms, and each test
 * judges the status and the pipe variable that come back. Further tests cover failing streams,
 * temporary copies that must not outlive a killed process, and damaged TIFF data. Forms without a
 * format depend on a temporary file, which several of these tests rely on.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <random>

#include "Host.h"
#include "support/DamagedTiff.h"

namespace Orvo::test {
namespace {

using namespace Veltrane;

class InputStream : public LumoCore::LumoInputStream {
public:
    explicit InputStream(const Bytes& bytes) : stream_(bytes) {}

    int read(void* buffer, int size) override {
        // Stays 0 if the stream has nothing left, which a caller sees as the end. With failsAtEnd
        // set, any short read becomes -1 instead, even if some bytes did reach the buffer.
        int count = 0;
        stream_.read(size, buffer, &count);
        return count < size && failsAtEnd ? -1 : count;
    }

    bool failsAtEnd = false;

private:
    MemoryStream stream_;
};

class Connecting : public HostTest {
protected:
    /// Calls each form of Connect() on the same bytes, and hands `check` the status and the variable.
    void forEachForm(Bytes file, ImageFormat format, ImagePipe* initial,
                     const std::function<void(long, ImagePipe*)>& check) {
        std::string path = scratch.path("image");
        writeFile(path, file);
        // Reading uses a stream up, so each of the two stream forms gets its own.
        InputStream first(file);
        InputStream second(file);
        const std::function<long(ImagePipe*&)> forms[] = {
            [&](auto& pipe) { return Connect(path.data(), pipe); },
            [&](auto& pipe) { return Connect(file.data(), file.size(), pipe); },
            [&](auto& pipe) { return Connect(&first, pipe); },
            [&](auto& pipe) { return Connect(file.data(), file.size(), format, pipe); },
            [&](auto& pipe) { return Connect(&second, format, pipe); },
        };
        for (const auto& form : forms) {
            SCOPED_TRACE(testing::Message() << "form " << &form - forms);
            // Set anew for each form, so that `check` can tell whether this one wrote to it. A
            // pipe that was opened is left to `check` to release.
            ImagePipe* pipe = initial;
            const long status = form(pipe);
            check(status, pipe);
        }
        // The path form must leave the caller's own file in place.
        EXPECT_TRUE(scratch.has("image"));
    }

    static constexpr ImageFormat unknownFormat{5};
    const Raster picture = Raster::opaqueNoise({200, 150});
};

TEST_F(Connecting, EveryFormGivesTheSamePixels) {
    for (const auto& [name, format] :
         {std::pair{"PNG", PngFormat}, {"JPEG", JfifFormat}, {"BMP", unknownFormat}, {"TIFF", unknownFormat}}) {
        SCOPED_TRACE(name);
        const Bytes file = encoded(name, picture);
        // JPEG is lossy, so its forms are compared with what connect() shows of the same file; the
        // other formats must give back the exact pixels.
        const std::optional<Raster> expected = format == JfifFormat ? view(*connect(file)) : picture;
        forEachForm(file, format, nullptr, [&](long status, ImagePipe* pipe) {
            ASSERT_EQ(status, Success);
            EXPECT_EQ(view(*Pipe(pipe)), expected);
        });
    }
}

TEST_F(Connecting, AFailureLeavesTheVariableAsItWas) {
    // A live pipe serves as the old value, so a form that sets the variable to null on failure is
    // caught too.
    const Pipe former = connect(Raster({1, 1}, 8), ColorKind::Gray);
    Bytes cutShort = encoded("PNG", picture);
    cutShort.resize(cutShort.size() / 2);
    for (const Bytes& file : {Bytes(), randomBytes(3000), cutShort})
        forEachForm(file, PngFormat, former.get(), [&](long status, ImagePipe* pipe) {
            EXPECT_EQ(status, Failure);
            EXPECT_EQ(pipe, former.get());
        });

    ImagePipe* pipe = nullptr;
    // A bare nullptr would fit both the path and the stream overload, so the casts choose one.
    EXPECT_EQ(Connect(static_cast<char*>(nullptr), pipe), Failure);
    EXPECT_EQ(Connect(nullptr, 9, pipe), Failure);
    EXPECT_EQ(Connect(nullptr, 9, JfifFormat, pipe), Failure);
    EXPECT_EQ(Connect(static_cast<InputStream*>(nullptr), pipe), Failure);
    EXPECT_EQ(Connect(static_cast<InputStream*>(nullptr), PngFormat, pipe), Failure);
    // The failed calls have left the variable null, and disconnecting null counts as a success.
    EXPECT_EQ(Disconnect(pipe), Success);
}

TEST_F(Connecting, AStreamThatFailsIsNotTakenForOneThatHasEnded) {
    // A JPEG that merely ends early would be accepted.
    Bytes file = encoded("JPEG", picture);
    file.resize(file.size() / 2);
    for (const ImageFormat format : {JfifFormat, unknownFormat}) {
        InputStream stream(file);
        stream.failsAtEnd = true;
        ImagePipe* pipe = nullptr;
        EXPECT_EQ(Connect(&stream, format, pipe), Failure);
    }
}

TEST_F(Connecting, AProcessKilledWhileItCopiesLeavesNoFileBehind) {
    constexpr int kills = 50;
    Bytes image = encoded("PNG", Raster::opaqueNoise({33, 20}));
    Bytes noise = randomBytes(16);
    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> microseconds(0, 500);
    int leftBehind = 0;
    // The counter hides the function of the same name, hence `::kill` below.
    for (int kill = 0; kill < kills; ++kill) {
        int started[2];
        ASSERT_EQ(pipe(started), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never leaves this loop, so it cannot run on into the parent's part of the
            // test; only SIGKILL ends it, which gives it no chance to clean up.
            for (bool first = true;; first = false) {
                for (Bytes* file : {&image, &noise}) {
                    ImagePipe* pipe = nullptr;
                    if (Connect(file->data(), file->size(), pipe) == Success) Disconnect(pipe);
                    InputStream stream(*file);
                    if (Connect(&stream, pipe) == Success) Disconnect(pipe);
                }
                // Sent once, after a full round over both inputs, so that the parent's random
                // delay of up to 500 microseconds ends while later rounds are under way.
                if (first) static_cast<void>(write(started[1], "", 1));
            }
        }
        char byte = 0;
        ASSERT_EQ(read(started[0], &byte, 1), 1);
        usleep(microseconds(random));
        ::kill(child, SIGKILL);
        ASSERT_EQ(waitpid(child, nullptr, 0), child);
        close(started[0]);
        close(started[1]);
        for (const auto& entry : std::filesystem::directory_iterator(temporary.path())) {
            ++leftBehind;
            // Removed at once, or the next rounds would count the same file again.
            std::filesystem::remove(entry.path());
        }
    }
    EXPECT_EQ(leftBehind, 0) << "seed " << seed;
}

TEST_F(Connecting, ANamedFormatNeedsNoCopy) {
    Bytes file = encoded("PNG", picture);
    // With no directory for temporary files, the form that must find out the format itself fails,
    // while the one that is told it succeeds.
    setenv("TMPDIR", "/nowhere/at/all", 1);
    ImagePipe* pipe = nullptr;
    EXPECT_EQ(Connect(file.data(), file.size(), pipe), Failure);
    EXPECT_EQ(Connect(file.data(), file.size(), PngFormat, pipe), Success);
    Disconnect(pipe);
}

TEST_F(Connecting, ALargeImageGoesOnReadingFromItsCopy) {
    const Raster large = Raster::opaqueNoise({1100, 1000});
    // The encoded bytes are a temporary that is gone after this statement, so the view below
    // cannot depend on them. It shows the bottom right corner, from (1000, 900).
    const Pipe pipe = connect(encoded("BMP", large));
    EXPECT_EQ(view(*pipe, {.offset = {-1000, -900}, .region = {100, 100}}), large.cut({1000, 900}, {100, 100}));
}

TEST_F(Connecting, DataThatLibtiffReportsAsDamagedFailAndPrintNothing) {
    std::string path = scratch.path("image.tif");
    for (const DamagedTiff& damaged : {DamagedTiff::fax(), DamagedTiff::jpeg()}) {
        damaged.write(path, false);
        const int layout = damaged.picture.bits == 1 ? BitonalLayout : RgbaLayout;
        EXPECT_EQ(view(*connect(path), {layout}), damaged.decode(path));

        damaged.write(path);
        // Makes sure that libtiff does report an error in this strip, as the test would prove
        // nothing otherwise. The capture starts only afterwards, so it holds just what the two
        // calls below print.
        ASSERT_GT(damaged.reportsByStrip(path)[damaged.damagedStrip].errors, 0);
        testing::internal::CaptureStderr();
        ImagePipe* pipe = nullptr;
        EXPECT_EQ(Connect(path.data(), pipe), Failure);
        HBITMAP bitmap = nullptr;
        EXPECT_EQ(CreateBitmap(bitmap, path.data(), true), Failure);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

}  // namespace
}  // namespace Orvo::test
