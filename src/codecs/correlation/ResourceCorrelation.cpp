/*
 * Reads a georeference from a binary side file and turns it into an origin, unit scale and
 * rotation. The header's layout number leads either to a directory, whose matching entries point
 * at scrambled records, or to a table of tags that point at plain doubles. Bytes are copied
 * straight into the structures, so the order and width of their fields are the file format. Values
 * are set while parsing goes on, so a false answer can leave some of them changed; readSideFile()
 * then marks the correlation invalid.
 */
#include "codecs/correlation/ResourceCorrelation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>

namespace Orvo {
namespace {

using std::numbers::pi;

enum class Layout : std::uint16_t { Directory = 1, TagTable = 2 };

// The structures below are laid out as they are in the file.

struct Header {
    std::array<char, 20> magic;
    std::array<char, 8> unused;
    Layout layout;
    std::int16_t entries;
    std::uint32_t offset;
    std::uint32_t unusedAtEnd;
};

struct DirectoryEntry {
    std::uint16_t tag;
    std::uint16_t unused;
    std::array<char, 2> byteOrder;
    std::uint16_t unusedInMiddle;
    std::uint32_t offset;
    std::uint32_t unusedAtEnd;
};

struct Record {
    std::array<char, 8> unused;
    double x;
    double y;
    double scale;
    double resolution;  ///< pixels per world unit, or 0
    double degrees;
    std::uint32_t unusedInMiddle;
    std::int16_t quarterTurns;
    std::array<char, 154> unusedAtEnd;
};

struct Tag {
    std::uint16_t number;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t offset;
};

// Padding added by a compiler would shift every later field, so a changed size has to stop the
// build.
static_assert(sizeof(Header) == 40 && sizeof(DirectoryEntry) == 16 && sizeof(Record) == 208 && sizeof(Tag) == 12);

constexpr std::string_view magic = "KVR RESOURCE FILE\r\x1A\r";
constexpr std::uint16_t georeferenceTag = 0x0102;
constexpr std::array<char, 2> littleEndianMark{'I', 'I'};
constexpr std::uint16_t tagsInTable = 8;

template <class Value>
bool readValue(os::File& file, std::int64_t offset, Value& value) {
    return file.read(offset, &value, sizeof value);
}

template <class Value>
void reverseBytes(Value& value) {
    auto* bytes = reinterpret_cast<std::uint8_t*>(&value);
    std::reverse(bytes, bytes + sizeof value);
}

}  // namespace

FormatCodecResourceCorrelation::FormatCodecResourceCorrelation(ImageFormatCodec* codec, const FileSpecifier* image,
                                                               SideFileLocator* locator) {
    if (!locate(codec, image, locator, ".res")) return;
    setTexts(AsciiStringBuffer("Resource File Correlation"),
             AsciiStringBuffer("Correlation information contained in Resource Files"));
}

bool FormatCodecResourceCorrelation::read(os::File& file) {
    Header header{};
    if (!readValue(file, 0, header) || !std::ranges::equal(header.magic, magic)) return false;
    if (header.layout == Layout::Directory) return readDirectory(file, header.offset, header.entries);
    return header.layout == Layout::TagTable && readTagTable(file, header.offset);
}

// A matching entry overwrites what an earlier one set, so the last wins, but one that cannot be
// read fails the whole directory. Zero or negative `entries` skips the loop and answers false.
bool FormatCodecResourceCorrelation::readDirectory(os::File& file, std::int64_t offset, int entries) {
    bool found = false;
    for (int i = 0; i < entries; ++i) {
        DirectoryEntry entry{};
        if (!readValue(file, offset + i * std::int64_t{sizeof entry}, entry)) return false;
        if (entry.tag != georeferenceTag) continue;
        // Any mark other than "II" counts as big-endian. It governs the record alone, as the
        // entry's own fields are used unswapped.
        if (!readRecord(file, entry.offset, entry.byteOrder != littleEndianMark)) return false;
        found = true;
    }
    return found;
}

// Both descrambling steps work on raw bytes and so come before the cast and any byte swapping.
// With a turn of 3 bits 0x21 becomes 0x09, and with a shift of 13 the byte at index 13 becomes the
// first.
bool FormatCodecResourceCorrelation::readRecord(os::File& file, std::int64_t offset, bool bigEndian) {
    std::array<std::uint8_t, sizeof(Record)> bytes{};
    if (!readValue(file, offset, bytes)) return false;
    for (std::uint8_t& byte : bytes) byte = std::rotl(byte, descrambleBits);
    std::rotate(bytes.begin(), bytes.begin() + descrambleBytes, bytes.end());
    auto record = std::bit_cast<Record>(bytes);
    if (bigEndian) {
        for (double* value : {&record.x, &record.y, &record.scale, &record.resolution, &record.degrees})
            reverseBytes(*value);
        reverseBytes(record.quarterTurns);
    }

    // A resolution of 4 gives pixels of 0.25, and 0 stands for pixels of 1 rather than dividing by
    // zero.
    const double pixel = record.resolution == 0 ? 1 : 1 / record.resolution;
    const int quarterTurns = mode_ == CorrelationMode::KeepQuarterTurns ? record.quarterTurns : 0;
    const double rotation = quarterTurns * pi / 2 + record.degrees * pi / 180;
    setPixelSize({pixel, pixel});
    setUnit(CorrelationUnit::None);
    setUnitScale({record.scale, record.scale});
    setRotation(rotation);
    // offsetInBox() reads the pixel size and unit scale back through their getters, so both must
    // be set by now.
    const Vector2d origin = Vector2d(record.x, record.y) + offsetInBox(rotation);
    setOrigin({origin.x, origin.y, 0});
    return std::isfinite(record.resolution);
}

// The tags follow the two-byte count directly: a table at 100 has its first tag at 102. Position
// alone tells what a tag means, the first four giving x, y and the two scales.
bool FormatCodecResourceCorrelation::readTagTable(os::File& file, std::int64_t offset) {
    std::uint16_t count = 0;
    std::array<Tag, tagsInTable> tags{};
    if (!readValue(file, offset, count) || count != tagsInTable) return false;
    if (!readValue(file, offset + std::int64_t{sizeof count}, tags)) return false;

    std::array<double, 4> values{};
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!readValue(file, tags[i].offset, values[i])) return false;
    const auto [x, y, scaleX, scaleY] = values;
    setOrigin({x, y, 0});
    setUnitScale({scaleX, scaleY});
    setRotation(0);
    return true;
}

// The comparisons are exact, and work because readRecord() computes whole quarters with the same
// expressions. An image of 100 by 60 pixels of 0.25 at scale 2 measures 50 by 30, so a quarter
// turn moves the origin by (30, 0).
Vector2d FormatCodecResourceCorrelation::offsetInBox(double rotation) const {
    const double width = getUnitScale().x * imageSize_.x * getPixelSize().x;
    const double height = getUnitScale().y * imageSize_.y * getPixelSize().y;
    if (rotation == pi / 2) return {height, 0.0};
    if (rotation == pi) return {width, height};
    if (rotation == 3 * pi / 2) return {0.0, width};
    return {};
}

}  // namespace Orvo
