#pragma once

#include <orvo/ImageFormatCodec.h>

#include <optional>
#include <vector>

#include "codecs/png/PngRowFormat.h"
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
    /// Rows that writeRow() takes are then of that format. Without one, they are as the file holds them.
    void setRowFormat(const PngRowFormat& format);
    void writeRow(const std::uint8_t* row);
    void writeEnd() { png_write_end(png_, nullptr); }

private:
    PngEncoder();

    int width_ = 0;
    std::optional<PngRowFormat> rowFormat_;
    std::vector<std::uint8_t> packedRow_;
};

}  // namespace Orvo
