#include "codecs/png/PngSamples.h"

#include <algorithm>
#include <vector>

#include "codecs/png/PngEncoder.h"

namespace Orvo {
namespace {

/// Gives back what was written to it.
class LoopbackStream final : public DataStreamInterface {
public:
    void read(int size, void* buffer, int* bytesRead) override {
        *bytesRead = std::min(size, static_cast<int>(bytes_.size()) - position_);
        std::copy_n(bytes_.begin() + position_, *bytesRead, static_cast<std::uint8_t*>(buffer));
        position_ += *bytesRead;
    }
    bool write(int size, const void* data) override {
        std::copy_n(static_cast<const std::uint8_t*>(data), size, std::back_inserter(bytes_));
        return true;
    }
    void flush() override {}

private:
    std::vector<std::uint8_t> bytes_;
    int position_ = 0;
};

/// The pixel as the start of a row of the file. Bits of a sample beyond the depth do not count.
std::vector<std::uint8_t> storedPixel(const PngDecoder& file, const png_color_16& color) {
    const int depth = file.bitDepth();
    auto samples = file.colorType() & PNG_COLOR_MASK_COLOR ? std::vector{color.red, color.green, color.blue}
                                                           : std::vector{color.gray};
    // An opaque alpha, which the delivered colour does not show.
    if (file.colorType() & PNG_COLOR_MASK_ALPHA) samples.push_back((1 << depth) - 1);
    std::vector<std::uint8_t> row;
    for (const png_uint_16 sample : samples) {
        if (depth == 16) row.push_back(sample >> 8);
        row.push_back(depth < 8 ? sample << (8 - depth) : sample);
    }
    return row;
}

/// Writes a picture of one pixel that has all those chunks of `file` that bear on the delivered samples.
void writePixel(DataStreamInterface& stream, const PngDecoder& file, const png_color_16& color) {
    PngEncoder encoder({1, 1}, file.bitDepth(), file.colorType());
    if (png_fixed_point gamma = 0; file.has(PNG_INFO_gAMA) && png_get_gAMA_fixed(file.png(), file.info(), &gamma))
        png_set_gAMA_fixed(encoder.png(), encoder.info(), gamma);
    if (png_color_8p bits = nullptr; png_get_sBIT(file.png(), file.info(), &bits))
        png_set_sBIT(encoder.png(), encoder.info(), bits);
    encoder.writeHeader(stream);
    encoder.writeRow(storedPixel(file, color).data());
    encoder.writeEnd();
}

}  // namespace

// A key must match the rows exactly, and how libpng rounds a gamma correction is its own affair: at 16 bits it even
// depends on the sBIT chunk. So the colour takes the same road as the rows.
RgbaEntry deliveredColor(const PngDecoder& file, const png_color_16& color) {
    if (file.colorKind() == ColorKind::Bitonal) return {.r = static_cast<std::uint8_t>(color.gray & 1)};
    LoopbackStream stream;
    writePixel(stream, file, color);
    PngDecoder decoder(stream);
    decoder.readHeader();
    decoder.startRows();
    std::array<std::uint8_t, 4> pixel{};
    decoder.readRow(pixel.data());
    return {pixel[0], pixel[1], pixel[2], 0};
}

}  // namespace Orvo
