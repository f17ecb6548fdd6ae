#pragma once

#include <orvo/CompoundProperties.h>

#include <optional>

#include "codecs/png/PngFormatCodec.h"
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

/// The frame of a PNG in memory.
struct Opened {
    explicit Opened(const Bytes& file)
        : stream(file), reader(codec.openStreamForRead(&stream)), frame(reader->openFrame(0)) {}

    PngFormatCodec codec;
    MemoryStream stream;
    std::unique_ptr<ReadImageFileInterface> reader;
    std::unique_ptr<ReadImageFileFrameInterface> frame;
};

/// A frame on its way into memory.
struct Draft {
    Draft(ColorKind kind, int dataBits, int fileBits, const Vector2i& size = {13, 11});

    /// Writes `pixels` and answers the file.
    Bytes write(const Raster& pixels);

    PngFormatCodec codec;
    MemoryStream stream;
    std::unique_ptr<WriteImageFileInterface> writer;
    std::unique_ptr<WriteImageFileFrameInterface> frame;
};

/// Sets a frame up; a palette frame gets the 256 colours of randomBytes().
void describe(WriteImageFileFrameInterface& frame, ColorKind kind, int dataBits, int fileBits, const Vector2i& size);

/// Takes over a property that must exist and be a `Class`.
template <class Class>
std::unique_ptr<Class> as(FormatCodecPropertyInterface* property) {
    auto held = own(property);
    if (!dynamic_cast<Class*>(property)) throw std::runtime_error("the property is missing or of another class");
    return own(static_cast<Class*>(held.release()));
}

template <class Work>
testing::AssertionResult failsAsCorrupt(Work&& work) {
    return throws<FormatCodecException>(FormatCodecException::CorruptFile, work, "Corrupt image file");
}

}  // namespace Orvo::test
