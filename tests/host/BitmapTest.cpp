/*
 * Checks the host interface that turns an image file or stream into a device-independent bitmap,
 * and that its pixels agree with what a view through a pipe shows. Most tests configure the
 * in-memory codec or write a real TIFF or PNG, call `CreateBitmap` or `CreateCompatibleBitmap`,
 * and let `take` copy the pixels out and delete the bitmap. The `bitmap` member is thus reused
 * within a test and has to be released before the next creation. Bitmaps hold B, G, R and views
 * may hold R, G, B, so `swapped` converts between them. The remaining tests make streams and
 * codecs fail in a controlled way.
 */
#include <malloc.h>
#include <orvo/CompoundProperties.h>
#include <tiffio.h>

#include <array>
#include <cstring>

#include "Host.h"
#include "support/PngFiles.h"

namespace Orvo::test {
namespace {

using namespace Veltrane;

// A stream over bytes in memory whose answers can be bent through its public fields before use.
// The statuses are independent of the bytes delivered, so a read can hand over good data and still
// report a failure.
class Stream final : public IStream {
public:
    explicit Stream(Bytes bytes) : bytes_(std::move(bytes)) {}
    // The count starts at 0 because the test owns the object, so each successful `QueryInterface`
    // has to be matched by one `Release`.
    ~Stream() { EXPECT_EQ(references_, 0); }

    long QueryInterface(InterfaceId id, void** face) override {
        // A refusal leaves both the count and `face` untouched.
        if (id != IID_IStream || !offersStream) return Failure;
        ++references_;
        *face = static_cast<IStream*>(this);
        return Success;
    }
    // Nothing is deleted at zero, since the streams are local variables of the tests.
    unsigned long Release() override { return --references_; }
    long Read(void* buffer, std::uint32_t size, std::uint32_t* bytesRead) override {
        // This applies once all bytes are consumed. It reports success and one byte too many but
        // writes nothing, so a caller that trusts the count would use memory that was not filled.
        if (position_ == bytes_.size() && overstatements > 0) {
            --overstatements;
            *bytesRead = size + 1;
            return Success;
        }
        *bytesRead = std::min<std::size_t>(size, bytes_.size() - position_);
        std::memcpy(buffer, bytes_.data() + position_, *bytesRead);
        position_ += *bytesRead;
        // A short read gets the end status even when it delivers bytes: of 100 bytes, two reads of
        // 60 return 60 with `statusWithBytes` and then 40 with `statusAtEnd`. A read that ends
        // exactly at the last byte still counts as complete.
        return *bytesRead < size ? statusAtEnd : statusWithBytes;
    }
    long Seek(std::int64_t offset, int /*origin*/, std::uint64_t* position) override {
        // The offset is taken from the start whatever the origin. When seeking is set to fail, the
        // position stays where it was.
        if (seekStatus == Success) *position = position_ = offset;
        return seekStatus;
    }

    bool offersStream = true;
    long statusAtEnd = EndOfStream;
    long statusWithBytes = Success;  ///< of a read that delivers all that was asked for
    long seekStatus = Success;
    int overstatements = 0;  ///< reads after the end that claim one byte more than was asked for

private:
    Bytes bytes_;
    std::size_t position_ = 0;
    int references_ = 0;
};

/// A TIFF whose 1-bit pixels are indices into two colours.
void writeOneBitPalette(const std::string& path, const Raster& bits, const std::array<std::uint32_t, 2>& colors) {
    // The file is complete only after `TIFFClose`, which the pointer calls on leaving the
    // function, also when an assertion returns early.
    const std::unique_ptr<TIFF, decltype(&TIFFClose)> tiff(TIFFOpen(path.c_str(), "w"), TIFFClose);
    TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, bits.size.x);
    TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, bits.size.y);
    TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
    std::array<std::uint16_t, 6> maps{};
    // libtiff wants three maps of 16-bit values, here two entries each for red, green and blue. `i
    // / 2` selects the channel and `i % 2` the colour; the factor 257 stretches 255 to 65535.
    for (int i = 0; i < 6; ++i) maps[i] = (colors[i % 2] >> 8 * (i / 2) & 0xFF) * 257;
    TIFFSetField(tiff.get(), TIFFTAG_COLORMAP, &maps[0], &maps[2], &maps[4]);
    for (int y = 0; y < bits.size.y; ++y) {
        // libtiff takes a pointer to writable memory, so it gets a copy of the row.
        Bytes row(bits.row(y), bits.row(y) + bits.rowBytes());
        ASSERT_EQ(TIFFWriteScanline(tiff.get(), row.data(), y, 0), 1);
    }
}

/// A TIFF in strips whose fourth sample is an associated alpha, which does not count as transparency.
void writeWithAssociatedAlpha(const std::string& path, const Raster& pixels) {
    const std::unique_ptr<TIFF, decltype(&TIFFClose)> tiff(TIFFOpen(path.c_str(), "w"), TIFFClose);
    const std::uint16_t extra = EXTRASAMPLE_ASSOCALPHA;
    TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, pixels.size.x);
    TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, pixels.size.y);
    TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff.get(), TIFFTAG_EXTRASAMPLES, 1, &extra);
    TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // With 54 rows this gives five full strips and a last one of only 4 rows.
    TIFFSetField(tiff.get(), TIFFTAG_ROWSPERSTRIP, 10);
    for (int y = 0; y < pixels.size.y; ++y)
        ASSERT_EQ(TIFFWriteScanline(tiff.get(), const_cast<std::uint8_t*>(pixels.row(y)), y), 1);
}

class Bitmaps : public HostTest {
protected:
    // Releases what a test left behind when an assertion ended it between creation and `take`.
    ~Bitmaps() override { DeleteBitmap(bitmap); }

    /// The pixels of the bitmap, top row first. It is deleted.
    Raster take() {
        const BITMAPINFOHEADER& header = bitmap->info.bmiHeader;
        Raster pixels({header.biWidth, header.biHeight}, header.biBitCount);
        // Bitmap rows are padded to multiples of four bytes: 13 pixels of 1 bit need 2 bytes and
        // occupy 4, 9 pixels of 8 bits occupy 12.
        EXPECT_EQ(bitmap->rowBytes, (pixels.rowBytes() + 3) / 4 * 4);
        for (int y = 0; y < pixels.size.y; ++y) {
            // A bitmap of positive height stores its bottom row first, so row 0 of the raster is
            // the last one in memory.
            const std::uint8_t* row = bitmap->bits + (pixels.size.y - 1 - y) * bitmap->rowBytes;
            std::memcpy(pixels.row(y), row, pixels.rowBytes());
            // The padding has to be zero as well, so that no leftover memory reaches the host.
            EXPECT_EQ(Bytes(row + pixels.rowBytes(), row + bitmap->rowBytes),
                      Bytes(bitmap->rowBytes - pixels.rowBytes()));
        }
        // The header and the bits go away with the bitmap, so this comes after the copying.
        // Clearing the member keeps the destructor from deleting it again.
        DeleteBitmap(std::exchange(bitmap, nullptr));
        return pixels;
    }

    // Builds a 32-bit raster by passing each pixel, or index, of the source through `colorOf`.
    template <class Color>
    static Raster colored(const Raster& source, Color colorOf) {
        Raster pixels(source.size, 32);
        for (int y = 0; y < source.size.y; ++y)
            for (int x = 0; x < source.size.x; ++x) pixels.set(x, y, colorOf(source.at(x, y)));
        return pixels;
    }

    // Exchanges the first and third bytes and leaves green and alpha in place, so applying it
    // twice gives the pixel back.
    static std::uint32_t swapped(std::uint64_t pixel) { return rgba(pixel >> 16, pixel >> 8, pixel, pixel >> 24); }

    /// The bitmap of a file in colour, and its view at 1:1 in B, G, R, A on a buffer that the pipe clears first, both
    /// with every pixel of alpha 0 made 0: what a host sees through them.
    std::pair<Raster, Raster> bitmapAndView(std::string path) {
        const auto shown = [](const Raster& pixels) {
            return colored(pixels, [](std::uint64_t pixel) { return alphaOf(pixel) == 0 ? 0 : std::uint32_t(pixel); });
        };
        EXPECT_EQ(CreateBitmap(bitmap, path.data(), true), Success);
        // After a failed creation there is nothing to take; the empty raster then makes the
        // caller's comparison fail instead of crashing.
        const Raster section = bitmap ? take() : Raster();
        return {shown(section), shown(view(*connect(path), {.layout = BgraLayout, .flags = 1}).value())};
    }

    HBITMAP bitmap = nullptr;
    // Its address stands for a device context; the tests pass just that address, or a null pointer
    // where a failure is wanted.
    HDC__ screen;
    std::string memory{MemoryCodec::file().path().text()};
};

TEST_F(Bitmaps, IndicesKeepTheirDepthUnlessColoursAreAskedFor) {
    const struct {
        ColorKind kind;
        Raster image;
        // Zero in `biClrUsed` means the full number the depth allows, which is two for one bit.
        unsigned colorsUsed;
        std::uint32_t colorOfOne;  // B, G, R
    } cases[] = {{ColorKind::Bitonal, Raster::noise({13, 5}, 1), 0, rgba(255, 255, 255)},
                 {ColorKind::Gray, Raster::noise({9, 5}, 8, 1, 1), 256, rgba(1, 1, 1)},
                 {ColorKind::Palette, Raster::noise({9, 5}, 8, 1, 1), 3, rgba(6, 5, 4)}};
    // Three entries in R, G, B order. Entry 1 is (4, 5, 6), which reads 6, 5, 4 in a bitmap.
    memoryCodec().palette = {0, 0, 0, 4, 5, 6, 7, 8, 9};
    for (const auto& expected : cases) {
        SCOPED_TRACE(int(expected.kind));
        memoryCodec().frames = {expected.image};
        memoryCodec().colorKind = expected.kind;
        // The images hold just the indices 0 and 1, so black and one other colour describe them
        // completely.
        const Raster inColor =
            colored(expected.image, [&](std::uint64_t index) { return index ? expected.colorOfOne : rgba(0, 0, 0); });

        ASSERT_EQ(CreateBitmap(bitmap, memory.data(), false), Success);
        const RGBQUAD one = bitmap->info.bmiColors[1];
        EXPECT_EQ(rgba(one.rgbBlue, one.rgbGreen, one.rgbRed), expected.colorOfOne);
        EXPECT_EQ(bitmap->info.bmiHeader.biClrUsed, expected.colorsUsed);
        EXPECT_EQ(take(), expected.image);
        ASSERT_EQ(CreateBitmap(bitmap, memory.data(), true), Success);
        // Asking for colour turns gray and palette images into 32 bits, but a bitonal one keeps
        // its single bit.
        EXPECT_EQ(take(), expected.kind == ColorKind::Bitonal ? expected.image : inColor);
        // The compatible bitmap is in colour for all three kinds, the bitonal one included.
        ASSERT_EQ(CreateCompatibleBitmap(bitmap, memory.data(), &screen), Success);
        EXPECT_EQ(take(), inColor);
    }
}

TEST_F(Bitmaps, AOneBitTiffPaletteShowsItsOwnColours) {
    const Raster bits = Raster::noise({13, 5}, 1);
    std::string path = scratch.path("image.tif");
    // The normal order, the inverted one and two real colours: treating the indices as plain black
    // and white could pass for the first pair but not for the others.
    for (const std::array<std::uint32_t, 2> colors : {std::array{rgba(0, 0, 0), rgba(255, 255, 255)},
                                                      {rgba(255, 255, 255), rgba(0, 0, 0)},
                                                      {rgba(255, 0, 0), rgba(0, 0, 255)}}) {
        writeOneBitPalette(path, bits, colors);
        const Raster expected = colored(bits, [&](std::uint64_t index) { return colors.at(index); });
        EXPECT_EQ(view(*connect(path)), expected);
        ASSERT_EQ(CreateCompatibleBitmap(bitmap, path.data(), &screen), Success);
        EXPECT_EQ(take(), colored(expected, swapped));
    }
}

TEST_F(Bitmaps, AndViewsShowRowsOfTwentyFourBitsOpaque) {
    // Each hides something in the fourth byte, which none of them counts as alpha.
    const Raster stored = Raster::noise({60, 54}, 32);
    writeWithAssociatedAlpha(scratch.path("alpha.tif"), stored);
    // The same noise as in the TIFF but with a fourth byte of 0, which would make every pixel
    // vanish if it were read as alpha. The colours agree, so one expected raster serves both
    // sources.
    memoryCodec().frames = {Raster::noise({60, 54}, 32, 1, 0xFFFFFF)};
    memoryCodec().colorKind = ColorKind::Rgb;
    memoryCodec().bitsUsed = 24;
    const auto opaque = [](std::uint64_t pixel) { return std::uint32_t(pixel | 0xFF000000); };
    const Raster expected = colored(stored, opaque);
    // -1 selects the TIFF, 0 the codec without tiles and 128 the codec with tiles larger than the
    // whole image.
    for (const int tileEdge : {-1, 0, 128}) {
        SCOPED_TRACE(tileEdge);
        std::string path = tileEdge < 0 ? scratch.path("alpha.tif") : memory;
        memoryCodec().tileEdge = std::max(tileEdge, 0);
        ASSERT_EQ(CreateBitmap(bitmap, path.data(), false), Success);
        const Raster inBitmap = take();
        EXPECT_EQ(inBitmap, colored(expected, swapped));
        ASSERT_EQ(CreateCompatibleBitmap(bitmap, path.data(), &screen), Success);
        EXPECT_EQ(take(), inBitmap);

        const Pipe pipe = connect(path);
        EXPECT_FALSE(pipe->hasTransparency());
        EXPECT_EQ(view(*pipe, {BgraLayout}), inBitmap);
        EXPECT_EQ(view(*pipe, {RgbaLayout}), expected);
        // With a fully transparent background, a pixel that lets any of it through ends up with an
        // alpha below 255.
        setColor(*pipe, BackgroundColor, rgba(0, 0, 0, 0));
        for (const Request& request : {Request{RgbaLayout},
                                       {BgraLayout, {}, FastQuality, {-3, -2}, {20, 20}},
                                       {RgbaLayout, {120, 108}},
                                       {BgraLayout, {120, 108}, SmoothQuality},
                                       {RgbaLayout, {25, 25}}}) {
            const Raster seen = view(*pipe, request).value();
            // Forcing alpha to 255 must change nothing, which shows that the pixels were opaque
            // already, also after scaling.
            EXPECT_EQ(colored(seen, opaque), seen) << request.layout << " " << request.target.x;
        }
    }
    // Guards the test itself: without this, the tiled round could pass although no tile was ever
    // requested.
    EXPECT_GT(memoryCodec().tilesRead, 0);
}

TEST_F(Bitmaps, AStreamIsReadDirectlyOrThroughACopy) {
    const Raster picture = Raster::opaqueNoise({33, 20});
    for (const char* format : {"PNG", "BMP"}) {
        // Two streams are needed because reading moves the position and the second creation has to
        // start at the first byte.
        Stream first(encoded(format, picture));
        Stream second(encoded(format, picture));
        // A PNG is decoded front to back as it arrives, so it has to succeed on a stream that
        // cannot seek.
        if (format == std::string("PNG")) first.seekStatus = Failure;
        ASSERT_EQ(CreateBitmap(bitmap, &first, false), Success);
        EXPECT_EQ(take(), colored(picture, swapped));
        ASSERT_EQ(CreateCompatibleBitmap(bitmap, &second, &screen), Success);
        EXPECT_EQ(take(), colored(picture, swapped));
    }
}

TEST_F(Bitmaps, AStreamsFailureIsPassedOn) {
    const Bytes file = encoded("JPEG", Raster::opaqueNoise({33, 20}));
    Stream unseekable(file);
    Stream broken(file);
    Stream none(file);
    // A status different from the general failure, so that the check below can tell whether the
    // stream's own answer is returned or merely replaced.
    unseekable.seekStatus = 0x80030019;
    broken.statusAtEnd = Failure;
    none.offersStream = false;
    EXPECT_EQ(CreateBitmap(bitmap, &unseekable, false), unseekable.seekStatus);
    // A stream that breaks at its end, an object that is no stream and a null pointer all give the
    // general failure.
    for (IUnknown* object : std::initializer_list<IUnknown*>{&broken, &none, nullptr})
        EXPECT_EQ(CreateBitmap(bitmap, object, false), Failure);
    EXPECT_EQ(bitmap, nullptr);
}

TEST_F(Bitmaps, OnlyTheCopyOfAStreamLooksAtTheStatusOfEachRead) {
    const Raster picture = Raster::opaqueNoise({33, 20});
    for (const char* format : {"PNG", "JPEG"}) {
        SCOPED_TRACE(format);
        Stream failing(encoded(format, picture));
        // Every read reports a failure although its bytes are right. The PNG is decoded from the
        // bytes alone and succeeds; the JPEG goes through the copy, which stops at the status.
        failing.statusWithBytes = failing.statusAtEnd = Failure;
        EXPECT_EQ(CreateBitmap(bitmap, &failing, false), format == std::string("PNG") ? Success : Failure);
        if (bitmap) {
            EXPECT_EQ(take(), colored(picture, swapped));
        }
    }
}

TEST_F(Bitmaps, AStreamThatClaimsMoreThanItWasAskedForIsNotBelieved) {
    // Were a claim believed, libpng would find the comment's header again in bytes that were never read, and skip
    // the comment for as long as the stream goes on claiming; so the stream does so only a limited number of times.
    constexpr int overstatements = 1000;
    Picture png(Rgb, 8, {33, 20});
    // The text chunk holds the keyword, a zero byte as separator and 100 letters, 108 bytes in
    // all, which makes room for cuts inside it.
    png.chunks = {{"tEXt", bytesOf("Comment") + Bytes(1) + Bytes(100, 'a')}};
    const Bytes whole = png.file();
    Raster picture(png.size, 32);
    for (int y = 0; y < png.size.y; ++y)
        for (int x = 0; x < png.size.x; ++x)
            picture.set(x, y, rgba(png.sample(x, y, 0), png.sample(x, y, 1), png.sample(x, y, 2)));

    // The signature and the header chunk of a PNG take 33 bytes, so the cut at 60 keeps 27 bytes
    // of what follows. The full length shows that the false claims do no harm to a complete file.
    for (const std::size_t length : {std::size_t{60}, std::size_t{80}, std::size_t{100}, whole.size()}) {
        SCOPED_TRACE(length);
        const long status = length < whole.size() ? Failure : Success;
        Stream sections({whole.begin(), whole.begin() + length});
        Stream compatible({whole.begin(), whole.begin() + length});
        sections.overstatements = compatible.overstatements = overstatements;
        EXPECT_EQ(CreateBitmap(bitmap, &sections, false), status);
        if (bitmap) {
            EXPECT_EQ(take(), colored(picture, swapped));
        }
        EXPECT_EQ(CreateCompatibleBitmap(bitmap, &compatible, &screen), status);
        if (bitmap) {
            EXPECT_EQ(take(), colored(picture, swapped));
        }
        // Once to decode the stream, once to copy it: a claim that was believed would be followed by more reads.
        EXPECT_GE(sections.overstatements, overstatements - 2);
        // At most two of the 1000 claims may be used up, so at least 998 have to be left.
        EXPECT_GE(compatible.overstatements, overstatements - 2);
    }
}

TEST_F(Bitmaps, ACodecThatReportsANegativeRowCountFailsAsConnectingDoes) {
    memoryCodec().frames = {Raster({4, 4}, 8)};
    // -4 is the real height negated, so dropping the sign would seem to work; the smallest int has
    // no positive counterpart at all.
    for (const int rows : {-1, -4, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(rows);
        memoryCodec().rowsReported = rows;
        ImagePipe* pipe = nullptr;
        // Connecting sets the standard: the two ways of creating a bitmap have to fail with the
        // same status and leave the handle null.
        EXPECT_EQ(Connect(memory.data(), pipe), Failure);
        EXPECT_EQ(CreateBitmap(bitmap, memory.data(), false), Failure);
        EXPECT_EQ(CreateCompatibleBitmap(bitmap, memory.data(), &screen), Failure);
        EXPECT_EQ(bitmap, nullptr);
    }
}

TEST_F(Bitmaps, AndViewsShowZerosWhereAHostCodecLeavesItsRowsShort) {
    // Memory that the heap hands out again holds a pattern, so that a byte that nobody wrote shows. Rows of more than
    // a kilobyte come from where glibc puts it, and of less than four from where the address sanitizer does.
    const struct HeapPattern {
        // With this option glibc fills memory it hands out with the complement of the given byte,
        // 0xA5, and memory it takes back with 0x5A. The destructor switches it off again for later
        // tests, however this one ends.
        HeapPattern() { mallopt(M_PERTURB, 0x5A); }
        ~HeapPattern() { mallopt(M_PERTURB, 0); }
    } pattern;
    struct Kind {
        ColorKind kind;
        int bits;
        int width;
    };
    memoryCodec().palette = randomBytes(3 * 256);
    // All four kinds have rows of 1500 bytes: 12000 / 8, 1500, 1500 and 375 * 4. That lies between
    // the two limits named above, and the largest `copied` still leaves 500 bytes unwritten.
    for (const Kind kind : {Kind{ColorKind::Bitonal, 1, 12000},
                            {ColorKind::Gray, 8, 1500},
                            {ColorKind::Palette, 8, 1500},
                            {ColorKind::Rgb, 32, 375}})
        for (const int spare : {0, 9})
            for (const int copied : {0, 1, 1000}) {
                SCOPED_TRACE(testing::Message() << "kind " << int(kind.kind) << ", " << copied << " bytes of a buffer "
                                                << spare << " bytes longer than a row");
                memoryCodec().colorKind = kind.kind;
                memoryCodec().spareRowBytes = spare;
                const Raster written = Raster::noise({kind.width, 3}, kind.bits, 1, kind.bits == 32 ? ~0ULL : 0x3F);
                // The reference holds explicit zeros from byte `copied` on, as if the codec had
                // delivered them itself.
                Raster shortened = written;
                for (int y = 0; y < written.size.y; ++y)
                    std::fill(shortened.row(y) + copied, shortened.row(y) + written.rowBytes(), 0);
                // Renders one frame as a view and as a bitmap. Without a value for `bytesCopied`
                // the codec delivers its rows in full.
                const auto seen = [&](const Raster& frame, std::optional<int> bytesCopied) {
                    memoryCodec().frames = {frame};
                    memoryCodec().bytesCopied = bytesCopied;
                    const Request request{kind.kind == ColorKind::Bitonal ? BitonalLayout : RgbaLayout};
                    std::optional<Raster> pixels = view(*connect(memory), request);
                    EXPECT_EQ(CreateBitmap(bitmap, memory.data(), true), Success);
                    return std::pair(pixels, take());
                };
                // The reference goes through the same path because a zero byte need not show as
                // black: in a palette image it is index 0, which has a random colour here.
                EXPECT_EQ(seen(written, copied), seen(shortened, std::nullopt));
            }
}

TEST_F(Bitmaps, AreTheViewAtTheImagesOwnSizeWhateverTheCodecsRowOrder) {
    struct Kind {
        ColorKind kind;
        int bits;
    };
    Bytes palette(3 * 256);
    // Entry k begins with 21 * k modulo 256. As 21 is odd, all 256 entries begin differently, so a
    // wrong index shows as a wrong colour.
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = i * 7 % 256;
    memoryCodec().palette = palette;
    for (const Kind kind :
         {Kind{ColorKind::Bitonal, 1}, {ColorKind::Gray, 8}, {ColorKind::Palette, 8}, {ColorKind::Rgb, 32}})
        for (const Vector2i size : {Vector2i{1, 1}, {3, 5}, {17, 4}, {33, 20}, {8, 65}})
            for (int order = 0; order < 8; ++order) {
                SCOPED_TRACE(testing::Message()
                             << "kind " << int(kind.kind) << ", " << size.x << " x " << size.y << ", order " << order);
                memoryCodec().frames = {kind.bits == 32 ? Raster::opaqueNoise(size) : Raster::noise(size, kind.bits)};
                memoryCodec().colorKind = kind.kind;
                memoryCodec().order = static_cast<RowOrder>(order);
                const bool bitonal = kind.kind == ColorKind::Bitonal;
                const Pipe pipe = connect(memory);
                // The view is asked for in the bitmap's own byte order, or in single bits, so the
                // two can be compared without conversion.
                const std::optional<Raster> seen = view(*pipe, {bitonal ? BitonalLayout : BgraLayout});
                ASSERT_TRUE(seen);
                ASSERT_EQ(CreateBitmap(bitmap, memory.data(), !bitonal), Success);
                const Raster section = take();
                EXPECT_EQ(section, *seen);
                // The compatible bitmap would be in colour and could not equal a section of one
                // bit per pixel.
                if (bitonal) continue;
                ASSERT_EQ(CreateCompatibleBitmap(bitmap, memory.data(), &screen), Success);
                EXPECT_EQ(take(), section);
            }
}

TEST_F(Bitmaps, InColourHaveTheAlphaOfTheViewWhateverTheCodecsRowOrder) {
    const Vector2i size{17, 6};
    Bytes alphas(FormatCodecTransparency::alphaTableSize, 255);
    // Indices 0 to 3, the ones the images use, become invisible, partly visible twice, and
    // invisible again; the rest of the table stays opaque.
    alphas[0] = 0, alphas[1] = 100, alphas[2] = 128, alphas[3] = 0;
    const auto tableOf = [&](TransparencyKind kind) {
        auto property = std::make_shared<FormatCodecTransparency>(kind);
        if (kind == TransparencyKind::PaletteAlpha) property->setPaletteAlphaTable(alphas.data());
        if (kind == TransparencyKind::GrayAlpha) property->setGrayAlphaTable(alphas.data());
        // Two keys of three bytes. They match gray levels 2 and 1 and, through the palette set
        // below, also the palette's indices 2 and 1.
        if (kind == TransparencyKind::KeyColors) property->setKeyColors(2, Bytes{2, 2, 2, 1, 1, 1}.data());
        return property;
    };
    Raster translucent = Raster::opaqueNoise(size);
    // Row 1 gets a ramp of alpha from 0 at the left to 16 * 15 = 240 at the right, while the other
    // rows stay opaque.
    for (int x = 0; x < size.x; ++x) translucent.set(x, 1, rgba(x, 1, 2, x * 15));
    const struct {
        ColorKind kind;
        int bitsUsed;
        TransparencyKind transparency;
        Raster pixels;
    } cases[] = {{ColorKind::Palette, 8, TransparencyKind::PaletteAlpha, Raster::noise(size, 8, 1, 3)},
                 {ColorKind::Palette, 8, TransparencyKind::KeyColors, Raster::noise(size, 8, 1, 3)},
                 {ColorKind::Gray, 8, TransparencyKind::GrayAlpha, Raster::noise(size, 8, 1, 3)},
                 {ColorKind::Gray, 8, TransparencyKind::KeyColors, Raster::noise(size, 8, 1, 3)},
                 {ColorKind::Rgb, 24, TransparencyKind::KeyColors, Raster::noise(size, 32, 1, 0x010101)},
                 {ColorKind::Rgb, 32, TransparencyKind::AlphaChannel, translucent}};
    memoryCodec().palette = {9, 9, 9, 1, 1, 1, 2, 2, 2, 3, 3, 3};
    for (const auto& [kind, bitsUsed, transparency, pixels] : cases)
        for (int order = 0; order < 8; ++order) {
            SCOPED_TRACE(testing::Message()
                         << "kind " << int(kind) << ", transparency " << int(transparency) << ", order " << order);
            memoryCodec().frames = {pixels};
            memoryCodec().colorKind = kind;
            memoryCodec().bitsUsed = bitsUsed;
            memoryCodec().property = tableOf(transparency);
            memoryCodec().order = static_cast<RowOrder>(order);
            const auto [section, seen] = bitmapAndView(memory);
            EXPECT_EQ(section, seen);
            // Making the view opaque has to change it; otherwise the transparency was ignored on
            // both sides and the equality above would prove nothing.
            EXPECT_NE(seen, colored(seen, [](std::uint64_t pixel) { return std::uint32_t(pixel | 0xFF000000); }));
        }
}

TEST_F(Bitmaps, InColourHaveTheAlphaOfTheViewOfEveryKindOfPng) {
    Picture palette(Indexed, 4, {13, 11});
    // Six alphas for a palette of 4-bit indices; PNG treats the entries after the end of this list
    // as opaque.
    palette.chunks.push_back({"tRNS", Bytes{0, 100, 128, 0, 255, 7}});
    Picture gray(Gray, 8, {13, 11});
    // Every third sample is set to the key level so that the transparent gray surely occurs.
    for (std::size_t i = 0; i < gray.samples.size(); i += 3) gray.samples[i] = 120;
    gray.chunks.push_back({"tRNS", bigEndian(2, {120})});
    Picture fewGrays(Gray, 2, {13, 11});
    // The key counts in the file's own depth, where levels run from 0 to 3: level 1 is meant, not
    // the 85 it becomes in 8 bits.
    fewGrays.chunks.push_back({"tRNS", bigEndian(2, {1})});
    Picture rgb(Rgb, 8, {13, 11});
    // Each step passes 7 pixels of 3 samples, and all three samples have to match the key for a
    // pixel to be transparent.
    for (std::size_t i = 0; i < rgb.samples.size(); i += 3 * 7)
        rgb.samples[i] = rgb.samples[i + 1] = rgb.samples[i + 2] = 9;
    rgb.chunks.push_back({"tRNS", bigEndian(2, {9, 9, 9})});
    Picture withAlpha(Rgba, 8, {13, 11});
    Picture grayWithAlpha(GrayAlpha, 8, {13, 11});
    const std::string path = scratch.path("image.png");
    for (const Picture& picture : {palette, gray, fewGrays, rgb, withAlpha, grayWithAlpha})
        for (const bool interlaced : {false, true}) {
            SCOPED_TRACE(testing::Message() << "type " << picture.type << ", depth " << picture.depth
                                            << (interlaced ? ", interlaced" : ""));
            writeFile(path, picture.file(interlaced));
            const auto [section, seen] = bitmapAndView(path);
            EXPECT_EQ(section, seen);
        }
}

TEST_F(Bitmaps, ACodecThatFailsInAnyOperationFailsAsConnectingDoes) {
    memoryCodec().palette = Bytes(3 * 256, 9);
    // The palette and this property give the callbacks that ask for them something to deliver.
    memoryCodec().property = std::make_shared<FormatCodecTransparency>(TransparencyKind::PaletteAlpha);
    for (const ColorKind kind : {ColorKind::Gray, ColorKind::Palette})
        for (const char* callback : {"getFrameIndex",
                                     "getDimensions",
                                     "getDataModelKind",
                                     "getPixelDataSize",
                                     "getBitsPerPixel",
                                     "getOrientation",
                                     "getNumPaletteEntries",
                                     "getPalette",
                                     "createRowIterator",
                                     "isTiled",
                                     "getProperties",
                                     "getPropertyByName",
                                     "getPropertyById",
                                     "getRowBytes",
                                     "copyRow",
                                     "nextRow",
                                     "getNumRows",
                                     "getNumColumns",
                                     "rewind",
                                     "finish"}) {
            SCOPED_TRACE(testing::Message() << "kind " << int(kind) << ", " << callback);
            memoryCodec().frames = {Raster::noise({6, 5}, 8)};
            memoryCodec().colorKind = kind;
            memoryCodec().failingCallback = callback;
            ImagePipe* pipe = nullptr;
            // Not every callback has to make connecting fail, so its result is recorded as the
            // expectation instead of being fixed here. A pipe that did connect is closed again.
            const long connected = Connect(memory.data(), pipe);
            if (connected == Success) Disconnect(pipe);
            EXPECT_EQ(CreateBitmap(bitmap, memory.data(), false), connected);
            // The creation may have succeeded, so the bitmap is released and the handle is null
            // before the next one.
            DeleteBitmap(std::exchange(bitmap, nullptr));
            EXPECT_EQ(CreateBitmap(bitmap, memory.data(), true), connected);
            DeleteBitmap(std::exchange(bitmap, nullptr));
            EXPECT_EQ(CreateCompatibleBitmap(bitmap, memory.data(), &screen), connected);
            DeleteBitmap(std::exchange(bitmap, nullptr));
        }
}

TEST_F(Bitmaps, AFailureLeavesNoBitmap) {
    Bytes cutShort = encoded("PNG", Raster::opaqueNoise({100, 100}));
    // Half of the file keeps an intact beginning, so the failure comes while the pixels are being
    // decoded.
    cutShort.resize(cutShort.size() / 2);
    Stream stream(cutShort);
    std::string empty;
    // Supplies an address that is not null, so the check below can tell a handle that was cleared
    // from one that was left alone.
    HBITMAP__ stale;
    const auto expectFailure = [&](auto create) {
        HBITMAP variable = &stale;
        EXPECT_EQ(create(variable), Failure);
        EXPECT_EQ(variable, nullptr);
    };
    memoryCodec().frames = {Raster({4, 4}, 8)};
    expectFailure([&](HBITMAP& out) { return CreateBitmap(out, &stream, false); });
    expectFailure([&](HBITMAP& out) { return CreateBitmap(out, empty.data(), false); });
    // The image itself is readable here; the missing device context alone has to cause the
    // failure.
    expectFailure([&](HBITMAP& out) { return CreateCompatibleBitmap(out, memory.data(), nullptr); });
    memoryCodec().colorKind = ColorKind::None;
    expectFailure([&](HBITMAP& out) { return CreateBitmap(out, memory.data(), true); });
}

}  // namespace
}  // namespace Orvo::test
