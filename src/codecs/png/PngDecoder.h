#pragma once

#include <orvo/ImageFormatCodec.h>

#include "codecs/png/PngStructures.h"

namespace Orvo {

/// libpng's structures for reading one picture, once and front to back.
///
/// The information structure always describes the file: it is never updated for the transformations of the rows.
class PngDecoder final : public PngStructures {
public:
    /// Reads nothing yet. `stream` must outlive the decoder.
    explicit PngDecoder(DataStreamInterface& stream);
    ~PngDecoder();

    /// Reads the chunks before the image data.
    void readHeader();
    /// Whether readHeader() failed on a filter or compression method that no PNG has had so far.
    bool usesUnknownMethod() const;

    Vector2i size() const;
    int bitDepth() const { return png_get_bit_depth(png_, info_); }
    int colorType() const { return png_get_color_type(png_, info_); }
    bool isInterlaced() const { return png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE; }
    ColorKind colorKind() const;
    /// Whether the file has a usable chunk of that kind, one of libpng's PNG_INFO_ flags.
    bool has(png_uint_32 chunk) const;
    /// Whether the rows are RGB with an alpha that means something, from a channel or from a key colour.
    bool deliversAlpha() const;
    /// Whether a key of 16-bit samples is compared with whole samples, before they are cut to 8 bits, into an alpha
    /// channel. The levels of a gray model could not hold that, so the rows of such a gray image are RGB.
    bool keysWholeSamples() const;
    /// The gamma of the samples that readRow() delivers, in libpng's fixed point: that of a screen of gamma 2.2 for
    /// gray and RGB samples that are corrected for one, else the file's, or 0 when the file has no gAMA chunk.
    png_fixed_point deliveredGamma() const;

    /// The bits of a pixel that readRow() delivers: 1, 8, 24 for R, G, B or 32 for R, G, B, A.
    int pixelBits() const;
    /// The bytes that `columns` such pixels take.
    int bytesOf(int columns) const { return (columns * pixelBits() + 7) / 8; }
    /// Whether startRows() has been called, after which the decoder cannot go back to the first row.
    bool rowsClaimed() const { return rowsClaimed_; }
    /// Claims the rows for the caller. Throws FormatCodecException when they have been claimed before.
    void startRows();
    /// Decodes the next row. Those of an interlaced image come pass by pass, with the pass's pixels at their start,
    /// but `row` must always have room for the whole width.
    void readRow(std::uint8_t* row) { png_read_row(png_, row, nullptr); }

private:
    PngDecoder();

    /// The file's gamma when the samples are corrected from it, else 0.
    png_fixed_point correctedGamma() const;

    static void pngStreamRead(png_structp png, png_bytep bytes, std::size_t size);
    static png_voidp allocateWithinLimit(png_structp png, png_alloc_size_t size);

    DataStreamInterface* stream_ = nullptr;
    bool sawGammaChunk_ = false;
    bool rowsClaimed_ = false;
};

}  // namespace Orvo
