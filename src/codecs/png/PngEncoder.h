#pragma once

#include <orvo/ImageFormatCodec.h>

#include "codecs/png/PngStructures.h"

namespace Orvo {

/// libpng's structures for writing one picture. A chunk whose values do not fit the picture is left out.
class PngEncoder final : public PngStructures {
public:
    /// A picture that is not interlaced. Throws FormatCodecException for a header that the format does not allow.
    PngEncoder(const Vector2i& size, int bitDepth, int colorType);
    ~PngEncoder();

    /// Writes the chunks before the image data. `stream` then also takes all that follows.
    void writeHeader(DataStreamInterface& stream);
    void writeRow(const std::uint8_t* row) { png_write_row(png_, row); }
    void writeEnd() { png_write_end(png_, nullptr); }

private:
    PngEncoder();
};

}  // namespace Orvo
