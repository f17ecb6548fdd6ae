#pragma once

#include <array>
#include <vector>

#include "codecs/CheckedRowIterator.h"
#include "codecs/png/PngDecoder.h"

namespace Orvo {

/// What the two iterators share. Nothing is decoded before the first rewind(), and only the iterator that is rewound
/// first gets the file's rows. Whatever cannot be delivered throws FormatCodecException.
class PngRowIteratorBase : public CheckedRowIterator<RowIteratorInterface> {
public:
    int getRowBytes() override;
    int getNumRows() override { return size_.y; }
    int getNumColumns() override { return size_.x; }
    bool finish() override { return true; }

protected:
    explicit PngRowIteratorBase(PngDecoder& decoder);

    /// Delivers zeros after the last row.
    void deliverRow(DataBuffer& row) override;
    /// Claims the decoder's rows.
    void start();
    /// The current row as the decoder delivers it.
    virtual const std::uint8_t* decodedRow() = 0;

    PngDecoder& decoder_;
    const Vector2i size_;
    const int pixelBits_;
    std::vector<std::uint8_t> row_;
    int y_ = 0;
    bool ready_ = false;  ///< false before the first rewind(), and for good once decoding has failed
};

/// Decodes one row at a time, so there is no way back once the first row has been left.
class PngRowIterator final : public PngRowIteratorBase {
public:
    explicit PngRowIterator(PngDecoder& decoder) : PngRowIteratorBase(decoder) {}

    bool nextRow() override;
    void rewind() override;

private:
    const std::uint8_t* decodedRow() override { return row_.data(); }
    void decodeRow();
};

/// Decodes the whole image at the first rewind(). The passes are kept one after the other and woven together only
/// when a row is asked for, so a file that ends early has touched no more memory than it filled.
class PngInterlacedRowIterator final : public PngRowIteratorBase {
public:
    explicit PngInterlacedRowIterator(PngDecoder& decoder) : PngRowIteratorBase(decoder) {}

    bool nextRow() override;
    void rewind() override;

private:
    /// One of the reduced pictures that an interlaced image consists of.
    struct Pass {
        Vector2i size;
        int rowBytes = 0;
        std::int64_t offset = 0;  ///< of its first row in `pixels_`
    };

    const std::uint8_t* decodedRow() override;
    /// Answers the bytes of all passes.
    std::int64_t layOutPasses();
    void decodeImage();

    std::array<Pass, PNG_INTERLACE_ADAM7_PASSES> passes_;
    DataBuffer pixels_;
};

}  // namespace Orvo
