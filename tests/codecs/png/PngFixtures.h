#pragma once

#include <orvo/CompoundProperties.h>

#include "codecs/png/PngFormatCodec.h"
#include "support/PngFiles.h"

namespace Orvo::test {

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
