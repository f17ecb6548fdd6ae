#pragma once

#include <optional>

#include "support/Frames.h"

namespace Orvo::test {

enum ColorType { Gray = 0, Rgb = 2, Indexed = 3, GrayAlpha = 4, Rgba = 6 };

struct Chunk {
    std::string type;
    Bytes data;
};

Bytes operator+(Bytes first, const Bytes& second);
/// Numbers of `size` bytes each, high byte first.
Bytes bigEndian(int size, const std::vector<unsigned>& numbers);
Bytes bytesOf(std::string_view text);
Bytes deflated(const Bytes& bytes);

Chunk headerChunk(const Vector2i& size, int depth, int type, bool interlaced = false);
/// The signature, the chunks with their checksums, and the end.
Bytes fileOf(const std::vector<Chunk>& chunks);
/// The data of the file's first chunk of that type.
std::optional<Bytes> chunkOf(const Bytes& file, std::string_view type);

/// A PNG that is put together by hand, of noise until a test says otherwise.
struct Picture {
    Picture(ColorType colorType, int bitDepth, const Vector2i& pixels = {13, 11});

    int channels() const;
    unsigned sample(int x, int y, int channel) const { return samples[(y * size.x + x) * channels() + channel]; }
    Bytes file(bool interlaced = false) const;

    ColorType type;
    int depth;
    Vector2i size;
    std::vector<unsigned> samples;
    std::vector<Chunk> chunks;  ///< between the header and the image data; a full palette where one is needed
};

}  // namespace Orvo::test
