/*
 * Builds resource files in memory, value by value, and checks what place
 * FormatCodecResourceCorrelation reads from them. `header` starts each file; `recordFile` then
 * adds a directory that leads to a scrambled record, and `tagFile` a table whose values lie
 * elsewhere in the file. The tests hand these to readSideFile, which makes an image of 10 rows and
 * 20 columns, and compare the result with a Place, or damage the bytes and expect an invalid
 * correlation.
 */
#include <algorithm>
#include <bit>
#include <cstring>
#include <numbers>

#include "SideFiles.h"
#include "codecs/correlation/ResourceCorrelation.h"

namespace Orvo::test {
namespace {

using Resource = FormatCodecResourceCorrelation;
using std::numbers::pi;

template <class Value>
void put(Bytes& bytes, std::size_t offset, Value value, bool bigEndian = false) {
    // Only grows the file, with zeros in any gap, so values can be put in any order and earlier
    // ones overwritten.
    bytes.resize(std::max(bytes.size(), offset + sizeof value));
    std::memcpy(&bytes[offset], &value, sizeof value);
    // memcpy leaves the value in the host's own order, so the reversal gives big-endian bytes on a
    // little-endian host.
    if (bigEndian) std::reverse(&bytes[offset], &bytes[offset] + sizeof value);
}

template <class Value>
Bytes with(Bytes bytes, std::size_t offset, Value value) {
    put(bytes, offset, value);
    return bytes;
}

Bytes header(std::uint16_t kind, std::int16_t entries) {
    const std::string_view magic = "KVR RESOURCE FILE\x0D\x1A\x0D";
    Bytes file(magic.begin(), magic.end());
    put(file, 28, kind);
    put(file, 30, entries);
    put<std::uint32_t>(file, 32, 40);
    return file;
}

/// An entry of another tag, and then a record with the origin (100, 200), or (`x`, 200), and the scale 3, or `scale`.
Bytes recordFile(double resolution, double degrees = 0, std::int16_t quarterTurns = 0, bool bigEndian = false,
                 double scale = 3, double x = 100) {
    Bytes record(208);
    int offset = 0;
    for (const double value : {x, 200.0, scale, resolution, degrees}) put(record, offset += 8, value, bigEndian);
    put(record, 52, quarterTurns, bigEndian);

    Bytes file = header(1, 2);
    put<std::uint16_t>(file, 40, 0x0101);
    put<std::uint16_t>(file, 56, 0x0102);
    put<std::uint16_t>(file, 60, bigEndian ? 0x4D4D : 0x4949);
    put<std::uint64_t>(file, 64, 72);
    // Byte i lands `descrambleBytes` further on, wrapping round at 208, with its bits turned right
    // by `descrambleBits`; a reader has to undo both.
    for (std::size_t i = 0; i < record.size(); ++i)
        put(file, 72 + (i + Resource::descrambleBytes) % record.size(), std::rotr(record[i], Resource::descrambleBits));
    return file;
}

Bytes tagFile() {
    Bytes file = header(2, 0);
    put<std::uint16_t>(file, 40, 8);
    const double values[] = {100, 200, 3, 4};
    for (std::uint32_t i = 0; i < 4; ++i) {
        // The offsets at 50, 62, 74 and 86 lead to values at 170, 162, 154 and 146, which run
        // backwards, so a reader must follow each offset.
        put(file, 50 + 12 * i, 170 - 8 * i);
        put(file, 170 - 8 * i, values[i]);
    }
    return file;
}

Place turned(const Vector2d& origin, double rotation) {
    return {origin, {0.5, 0.5}, rotation, {3, 3}};
}

TEST(ResourceFile, RecordsAreReadInEitherByteOrder) {
    for (const bool bigEndian : {false, true}) {
        const auto read = [&](double resolution, double degrees, std::int16_t turns, CorrelationMode mode = {}) {
            return readSideFile<Resource>(recordFile(resolution, degrees, turns, bigEndian), {7, 7}, mode);
        };
        expectPlace(read(0, 0, 0), Place{{100, 200}, {1, 1}, 0, {3, 3}});
        expectPlace(read(2, 30, 1), turned({100, 200}, pi / 6));
        // At 0.5 times 3 for each pixel the image is 30 wide and 15 high. Turned a quarter it
        // stands 15 wide, so its own lower left corner moves from x = 100 to 115.
        expectPlace(read(2, 0, 1, CorrelationMode::KeepQuarterTurns), turned({115, 200}, pi / 2));
        expectPlace(read(2, 90, 1, CorrelationMode::KeepQuarterTurns), turned({130, 215}, pi));
        expectPlace(read(2, 270, 0), turned({100, 230}, 3 * pi / 2));
    }
}

TEST(ResourceFile, ATagTableKeepsThePixelSize) {
    expectPlace(readSideFile<Resource>(tagFile(), {7, 8}), Place{{100, 200}, {7, 8}, 0, {3, 4}});
}

TEST(ResourceFile, DamageLeavesItInvalid) {
    const Bytes good = recordFile(2);
    // An entry count of 1 ends the directory before the entry 0x0102. A scale of 1e-300 over a
    // resolution of 1e300 underflows to a pixel of size 0.
    const std::pair<const char*, Bytes> cases[] = {
        {"magic", with(good, 19, 'x')},
        {"kind", with<std::uint16_t>(tagFile(), 28, 3)},
        {"no record", with<std::int16_t>(good, 30, 1)},
        {"negative count", with<std::int16_t>(good, 30, -1)},
        {"too many entries", with<std::int16_t>(good, 30, 100)},
        {"short record", Bytes(good.begin(), good.end() - 1)},
        {"infinite resolution", recordFile(INFINITY)},
        {"infinite rotation", recordFile(2, INFINITY)},
        {"seven tags", with<std::uint16_t>(tagFile(), 40, 7)},
        {"value beyond the end", with<std::uint32_t>(tagFile(), 86, 0xFFFFFFFF)},
        {"no scale", recordFile(2, 0, 0, false, 0)},
        {"a pixel smaller than any distance", recordFile(1e300, 0, 0, false, 1e-300)},
        // Every corner rounds to the same number, or one lies beyond the largest.
        {"a pixel smaller than the origin's precision", recordFile(1e290, 0, 0, false, 3, -3e301)},
        {"corners beyond any number", recordFile(1e-300, 0, 0, false, 1e10)},
        {"no width", with(tagFile(), 154, 0.0)},
        {"no height", with(tagFile(), 146, 0.0)},
    };
    for (const auto& [damage, file] : cases) EXPECT_FALSE(readSideFile<Resource>(file).isValid()) << damage;
}

}  // namespace
}  // namespace Orvo::test
