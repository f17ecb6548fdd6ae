/*
 * Builds PNG files byte by byte for tests and picks chunks out of finished ones. A Picture fills
 * itself with repeatable noise; its file() packs those samples into rows, compresses them with
 * zlib and hands the chunk list to fileOf, which adds signature, lengths, checksums and the end
 * chunk. Samples and chunks may be changed before file() is called, since they are read only then.
 */
#include "support/PngFiles.h"

#include <zlib.h>

#include <random>

namespace Orvo::test {
namespace {

/// The unfiltered rows of the pixels from `start` on, `step` apart.
Bytes scanlines(const Picture& picture, const Vector2i& start, const Vector2i& step) {
    Bytes bytes;
    // A pass that starts right of the picture gives no rows, not even filter bytes: at width 4,
    // the pass starting at x = 4 adds nothing.
    for (int y = start.y; y < picture.size.y && start.x < picture.size.x; y += step.y) {
        // Each row opens with filter type 0, meaning unfiltered.
        bytes.push_back(0);
        int bits = 0;
        for (int x = start.x; x < picture.size.x; x += step.x) {
            for (int channel = 0; channel < picture.channels(); ++channel) {
                for (int bit = picture.depth - 1; bit >= 0; --bit, ++bits) {
                    // The bit count restarts with each row, so rows begin on a byte boundary: 13
                    // one-bit samples take two bytes, the last three bits staying zero.
                    if (bits % 8 == 0) bytes.push_back(0);
                    bytes.back() |= (picture.sample(x, y, channel) >> bit & 1) << (7 - bits % 8);
                }
            }
        }
    }
    return bytes;
}

}  // namespace

Bytes operator+(Bytes first, const Bytes& second) {
    for (const std::uint8_t byte : second) first.push_back(byte);
    return first;
}

Bytes bigEndian(int size, const std::vector<unsigned>& numbers) {
    Bytes bytes;
    for (const unsigned number : numbers)
        for (int byte = size - 1; byte >= 0; --byte) bytes.push_back(number >> 8 * byte);
    return bytes;
}

Bytes bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

Bytes deflated(const Bytes& bytes) {
    uLongf size = compressBound(bytes.size());
    Bytes packed(size);
    // On entry size is the room available; compress replaces it with the length used, which the
    // resize below needs.
    compress(packed.data(), &size, bytes.data(), bytes.size());
    packed.resize(size);
    return packed;
}

Chunk headerChunk(const Vector2i& size, int depth, int type, bool interlaced) {
    return {"IHDR", bigEndian(4, {unsigned(size.x), unsigned(size.y)}) +
                        bigEndian(1, {unsigned(depth), unsigned(type), 0, 0, interlaced})};
}

Bytes fileOf(const std::vector<Chunk>& chunks) {
    Bytes file = bytesOf("\x89PNG\r\n\x1A\n");
    const auto append = [&](const Chunk& chunk) {
        // The checksum covers type and data but not the length, so these two are joined first.
        const Bytes body = bytesOf(chunk.type) + chunk.data;
        file = std::move(file) + bigEndian(4, {unsigned(chunk.data.size())}) + body +
               bigEndian(4, {unsigned(crc32(0, body.data(), body.size()))});
    };
    for (const Chunk& chunk : chunks) append(chunk);
    append({"IEND", {}});
    return file;
}

std::optional<Bytes> chunkOf(const Bytes& file, std::string_view type) {
    for (auto chunk = file.begin() + 8; chunk < file.end();) {
        const int size = chunk[0] << 24 | chunk[1] << 16 | chunk[2] << 8 | chunk[3];
        if (std::equal(type.begin(), type.end(), chunk + 4)) return Bytes(chunk + 8, chunk + 8 + size);
        // Length, type and checksum take twelve bytes besides the data.
        chunk += 12 + size;
    }
    return std::nullopt;
}

Picture::Picture(ColorType colorType, int bitDepth, const Vector2i& pixels)
    : type(colorType), depth(bitDepth), size(pixels), samples(size.x * size.y * channels()) {
    std::mt19937 dice;
    for (unsigned& value : samples) value = dice() % (1 << depth);
    // One three-byte entry for each possible sample, so no index misses the palette: depth 4 gives
    // 48 bytes.
    if (type == Indexed) chunks.push_back({"PLTE", randomBytes(3 << depth)});
}

int Picture::channels() const {
    return type == Rgba ? 4 : type == Rgb ? 3 : type == GrayAlpha ? 2 : 1;
}

Bytes Picture::file(bool interlaced) const {
    // Start and step of the seven Adam7 passes, in the order their rows must be stored.
    const std::pair<Vector2i, Vector2i> passes[] = {{{0, 0}, {8, 8}}, {{4, 0}, {8, 8}}, {{0, 4}, {4, 8}},
                                                    {{2, 0}, {4, 4}}, {{0, 2}, {2, 4}}, {{1, 0}, {2, 2}},
                                                    {{0, 1}, {1, 2}}};
    Bytes rows;
    if (interlaced)
        for (const auto& [start, step] : passes) rows = rows + scanlines(*this, start, step);
    else
        rows = scanlines(*this, {0, 0}, {1, 1});
    std::vector<Chunk> all = chunks;
    all.insert(all.begin(), headerChunk(size, depth, type, interlaced));
    all.push_back({"IDAT", deflated(rows)});
    return fileOf(all);
}

}  // namespace Orvo::test
