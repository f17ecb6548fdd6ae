// The input is an image file, which goes through every way into the module.

#include <orvo/CompoundProperties.h>
#include <orvo/TiffProperties.h>
#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "Support.h"

namespace Orvo::fuzz {
namespace {

using namespace Veltrane;

/// Enough for an image to be loaded piece by piece. Of a larger one only a corner is read, to keep the pace.
constexpr std::int64_t modestPixels = 1'200'000;
// From the fifth frame on, walkFrames() still opens each frame and walks its properties but reads
// no pixels. readGeoreference() stops after as many directories.
constexpr int mostFramesDecoded = 4;

/// Both kinds of stream that a host may bring.
class Stream final : public LumoCore::LumoInputStream, public IStream {
public:
    // Only refers to the bytes, so their owner must outlive the stream.
    explicit Stream(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    LumoInputStream* input() { return this; }

    // Gives what is left when less than size remains, and 0 at the end: ten bytes read in steps of
    // eight come as 8, 2 and 0.
    int read(void* buffer, int size) override {
        const std::size_t count = std::min<std::size_t>(size, bytes_.size() - position_);
        std::copy_n(bytes_.data() + position_, count, static_cast<std::uint8_t*>(buffer));
        position_ += count;
        return static_cast<int>(count);
    }
    // Shares its position with read(). A short read is still a Success, and only bytesRead tells
    // of it.
    long Read(void* buffer, std::uint32_t size, std::uint32_t* bytesRead) override {
        *bytesRead = read(buffer, static_cast<int>(size));
        return Success;
    }
    long Seek(std::int64_t offset, int, std::uint64_t* position) override {
        *position = position_ = offset;
        return Success;
    }
    long QueryInterface(InterfaceId, void** face) override {
        *face = static_cast<IStream*>(this);
        return Success;
    }
    // Nothing is counted or freed here, since the streams in this code are local variables and end
    // with their scope.
    unsigned long Release() override { return 1; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

// Widens before it multiplies: 100000 x 100000 would not fit an int.
std::int64_t areaOf(const Vector2i& size) {
    return std::int64_t{size.x} * size.y;
}

// Works on a clone, so that copying is exercised along with the getters. A set is walked
// recursively, and each of its items is cloned again in turn. Null is accepted, as a lookup may
// find nothing.
void visit(const FormatCodecPropertyInterface* property) {
    if (!property) return;
    const auto copy = own(property->clone());
    if (const auto* set = dynamic_cast<FormatCodecInclusivePropertySetInterface*>(copy.get()))
        for (int index = 0; index < set->getCount(); ++index) visit(set->getItem(index));
    if (const auto* transparency = dynamic_cast<FormatCodecTransparency*>(copy.get())) {
        // The temporary buffer lives until the end of the full expression, so it outlasts the call
        // that fills it. Each entry takes four bytes.
        transparency->getKeyColors(Bytes(4 * transparency->getEntryCount()).data());
        transparency->getPaletteAlphaTable(Bytes(FormatCodecTransparency::alphaTableSize).data());
        transparency->getGrayAlphaTable(Bytes(FormatCodecTransparency::alphaTableSize).data());
    }
}

void walkProperties(ReadImageFileFrameInterface& frame) {
    const int entries = frame.getNumPaletteEntries();
    // Three bytes for each entry.
    frame.getPalette(entries, Bytes(3 * entries).data());
    for (const PropertyId id : {PropertyId::Density, PropertyId::Transparency, PropertyId::Color})
        visit(own(frame.getPropertyById(id)).get());
    const auto properties = own(frame.getProperties());
    // Must come before the lookup by name below, which takes the last item and so needs at least
    // one.
    if (!properties || properties->getCount() == 0) return;
    for (const auto& property : properties->items()) visit(property.get());
    visit(own(frame.getPropertyByName(properties->items().back()->getName())).get());
}

// Reads the rows from start to end, or only a part where the iterator can start inside the image.
// For a size of 30 x 20 that part begins at row 10 and column 10. The row length and count are
// asked for after the start is set, so that they can reflect it.
void readRows(ReadImageFileFrameInterface& frame, const Vector2i& size) {
    const auto rows = own(frame.createRowIterator());
    if (!rows) return;
    if (auto* region = dynamic_cast<SubRegionRowIteratorInterface*>(rows.get()))
        region->setRegionStart(size.y / 2, size.x / 3);
    DataBuffer row(rows->getRowBytes());
    rows->rewind();
    for (int y = 0; y < rows->getNumRows(); ++y, rows->nextRow()) rows->copyRow(row);
    rows->finish();
}

void readFirstTile(ReadImageFileFrameInterface& frame) {
    auto* tiles = dynamic_cast<DirectTileReadInterface*>(&frame);
    const int edge = tiles ? tiles->getTileSize(0) : 0;
    // An edge of 0 also stands for a frame without tile access, so tiles is not null beyond this
    // line.
    if (edge == 0 || areaOf({edge, edge}) > modestPixels) return;
    // Each row of the tile is rounded up to whole bytes: an edge of 10 at one bit gives 2 bytes a
    // row and 20 in all.
    tiles->readTile(0, 0, Bytes((edge * bitsOfDataType(frame.getPixelDataSize()) + 7) / 8 * edge).data());
}

/// Answers the size of the first frame.
Vector2i walkFrames(ImageFormatCodec& codec, const FileSpecifier& file) {
    // Stays 0 x 0 if the file cannot be opened or its first frame is missing.
    Vector2i first;
    allowRefusal([&] {
        const auto reader = own(codec.openForRead(file));
        for (int index = 0; reader && index < reader->getNumFrames(); ++index) {
            const auto frame = own(reader->openFrame(index));
            if (!frame) continue;
            Vector2i size;
            frame->getDimensions(size.y, size.x);
            if (index == 0) first = size;
            // Properties, rows and tile are wrapped one by one, so that a refusal of one need not
            // keep the others from being tried.
            allowRefusal([&] { walkProperties(*frame); });
            if (index >= mostFramesDecoded || areaOf(size) > modestPixels) continue;
            allowRefusal([&] { readRows(*frame, size); });
            allowRefusal([&] { readFirstTile(*frame); });
        }
    });
    return first;
}

// Reads the bottom right corner of the drawing, at most 40 x 30 pixels. For a target of 50 x 41
// the offsets are -10 and -11, so the region shows columns 10 to 49 and rows 11 to 40. A target
// that is smaller than the limit is read whole. A refused read gives no value, which differs from
// an empty buffer.
std::optional<Bytes> view(ImagePipe& pipe, const Vector2i& target, Quality quality, Layout layout) {
    const Vector2i region(std::min(target.x, 40), std::min(target.y, 30));
    Bytes pixels(bufferBytes(layout, region));
    void* buffer = pixels.data();
    const long status = pipe.read(target, region.x - target.x, region.y - target.y, region.x, region.y, quality, layout,
                                  &buffer, 0, 0, 0, 0, 1);
    return status == Success ? std::optional(pixels) : std::nullopt;
}

// Answers a copy of the pixels, so the result outlives a pipe that was passed as a temporary.
std::optional<Bytes> corner(const Pipe& pipe) {
    return pipe ? view(*pipe, pipe->size(), FastQuality, RgbaLayout) : std::nullopt;
}

/// The length of the input picks one of the other forms, since each decodes the file again.
Pipe connectFromMemory(Bytes& file) {
    // Goes by the first byte alone, so a file that starts with anything but 0xFF, a BMP too, is
    // announced as a PNG.
    const ImageFormat format = !file.empty() && file[0] == 0xFF ? JfifFormat : PngFormat;
    const auto length = static_cast<unsigned>(file.size());
    Stream stream(file);
    switch (length % 4) {
        case 0: return connect(file.data(), length);
        case 1: return connect(file.data(), length, format);
        case 2: return connect(stream.input());
        default: return connect(stream.input(), format);
    }
}

// The remainder of the file size by three picks the way in: by path, or by stream through one of
// two functions. The path is a copy because its mutable characters are passed on.
void makeBitmap(const Bytes& file, std::string path) {
    HBITMAP bitmap = nullptr;
    HDC__ screen;
    Stream stream(file);
    const std::size_t form = file.size() % 3;
    const long status = form == 0   ? CreateBitmap(bitmap, path.data(), true)
                        : form == 1 ? CreateBitmap(bitmap, &stream, false)
                                    : CreateCompatibleBitmap(bitmap, &stream, &screen);
    // The handle starts as null, so this catches both a success without a bitmap and a failure
    // that leaves one behind.
    require((status == Success) == (bitmap != nullptr), "only a success gives a bitmap");
    DeleteBitmap(bitmap);
}

// Returning 1 tells libtiff that the message is dealt with, so it does not go on to the global
// handler.
int swallowMessage(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

/// A host that reads the file with libtiff, which knows none of the GeoTIFF tags, asks for each directory's
/// georeference.
void readGeoreference(const std::string& path) {
    // 256 MiB for a single allocation, so that a forged size in a tag is refused instead of
    // exhausting memory.
    constexpr tmsize_t mostMemory = 256 << 20;
    const std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> options(TIFFOpenOptionsAlloc(),
                                                                                   TIFFOpenOptionsFree);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), mostMemory);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), swallowMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), swallowMessage, nullptr);
    const std::unique_ptr<TIFF, decltype(&TIFFClose)> tiff(TIFFOpenExt(path.c_str(), "r", options.get()), TIFFClose);
    // A file that libtiff cannot open leaves tiff null, and the loop does not start.
    for (int index = 0; tiff && index < mostFramesDecoded; ++index) {
        allowRefusal([&] { delete createGeoTiffCorrelation(tiff.get()); });
        if (!TIFFReadDirectory(tiff.get())) break;
    }
}

// Stores the input on disk, since the codecs and libtiff read it by path. Then come the codecs,
// the georeference and the pipe. Images above modestPixels end after one corner read through the
// pipe; the others are also connected from memory, made into a bitmap and read in further layouts
// and qualities.
void run(Bytes file) {
    std::string path = scratchPath("image");
    writeFile(path, file);
    const FileSpecifier specifier = FileSpecifier::onDisk(path);
    Vector2i size;
    for (unsigned index = 0; index < GetNumCodecs(); ++index)
        if (GetCodec(index)->identifyFile(specifier, nullptr) == ProbeAnswer::Mine)
            size = walkFrames(*GetCodec(index), specifier);
    readGeoreference(path);

    const Pipe pipe = connect(path.data());
    const auto fromFile = corner(pipe);
    if (areaOf(size) > modestPixels) return;

    const auto fromMemory = corner(connectFromMemory(file));
    // Pixels are compared only when both forms gave some; one may refuse what the other takes.
    require(!fromFile || !fromMemory || fromFile == fromMemory, "all forms of Connect() show the same pixels");
    // Comes before the test of pipe, so that a file which did not connect is tried here too.
    makeBitmap(file, path);
    if (!pipe) return;
    view(*pipe, {7, 5}, SmoothQuality, BgraLayout);
    view(*pipe, {50, 41}, SmoothQuality, GrayLayout);
    view(*pipe, {9, 33}, FastQuality, BitonalLayout);
    view(*pipe, pipe->size(), FastQuality, IndexedLayout);
}

// Walks the chunks and rewrites each checksum in place. A chunk is a length, a type, the data and
// the checksum, so 12 bytes besides the data. The checksum covers type and data but not the
// length: for the 13 bytes of an IHDR chunk it runs over 17 bytes from offset 4, is stored at 21,
// and the next chunk begins at 25. The file must hold at least the 8 bytes of the signature.
void repairPngChecksums(std::span<std::uint8_t> file) {
    constexpr std::size_t signatureBytes = 8;
    constexpr std::size_t framingBytes = 12;
    for (std::span rest = file.subspan(signatureBytes); rest.size() >= framingBytes;) {
        std::uint32_t length = 0;
        std::memcpy(&length, rest.data(), 4);
        // PNG stores its numbers with the high byte first, so they are swapped here and again when
        // the checksum is written.
        length = __builtin_bswap32(length);
        // A length that runs past the end stops the walk and leaves the rest as it is. The loop
        // condition keeps the subtraction from wrapping.
        if (length > rest.size() - framingBytes) return;
        const std::uint32_t checksum = __builtin_bswap32(crc32(0, &rest[4], 4 + length));
        std::memcpy(&rest[8 + length], &checksum, 4);
        rest = rest.subspan(framingBytes + length);
    }
}

/// Mends what a reader checks before it looks any further.
void repair(std::span<std::uint8_t> file) {
    const auto size = static_cast<std::uint32_t>(file.size());
    // Both repairs rely on this: one writes bytes 2 to 5, the other skips 8 bytes.
    if (size < 8) return;
    // A BMP file header holds the size of the file at offset 2.
    if (std::memcmp(file.data(), "BM", 2) == 0) std::memcpy(&file[2], &size, sizeof size);
    if (std::memcmp(file.data(), "\x89PNG", 4) == 0) repairPngChecksums(file);
}

}  // namespace
}  // namespace Orvo::fuzz

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t room);

extern "C" ORVO_API std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t room,
                                                        unsigned seed) {
    size = LLVMFuzzerMutate(data, size, room);
    // One seed in sixteen leaves the mutation unrepaired, so the checks themselves also meet wrong
    // values. A repair keeps the size, so the one answered below still holds.
    if (seed % 16 != 0) Orvo::fuzz::repair({data, size});
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Copies the input, which libFuzzer does not allow a target to change, into bytes that run()
    // owns.
    Orvo::fuzz::run({data, data + size});
    return 0;
}
