#pragma once

#include <array>
#include <memory>
#include <vector>

#include "codecs/CheckedRowIterator.h"
#include "codecs/png/BufferedFiles.h"
#include "codecs/png/PngDecoder.h"

namespace Orvo {

/// Where the rows of a frame come from: the reader's decoder, whose rows can be claimed once, and the file, which a
/// later pass opens again; null for a stream, which cannot be read again.
struct PngRowSource {
    PngDecoder& decoder;
    const FileSpecifier* file;
};

/// A decoder of its own, over the file opened again.
struct PngPass {
    /// Reads the chunks before the image data.
    explicit PngPass(os::File file);

    BufferedFileInput input;
    PngDecoder decoder;
};

/// What the two iterators share. Nothing is decoded before the first rewind(). Only the first pass over a frame's
/// rows, of whichever iterator, takes them from the reader's decoder; every later one reads the file again, and over
/// a stream is refused. Whatever cannot be delivered throws FormatCodecException.
class PngRowIteratorBase : public CheckedRowIterator<RowIteratorInterface> {
public:
    int getRowBytes() override;
    int getNumRows() override { return size_.y; }
    int getNumColumns() override { return size_.x; }

protected:
    explicit PngRowIteratorBase(const PngRowSource& source);

    /// Delivers zeros after the last row.
    void deliverRow(DataBuffer& row) override;
    /// Starts a pass, with the decoder of the frame or of a file opened again.
    void start();
    /// Decodes the next row of the pass.
    void readRow(std::uint8_t* row) { rows_->readRow(row); }
    /// Lets go of the decoder of a pass that is over.
    void endPass();
    /// The current row as the decoder delivers it.
    virtual const std::uint8_t* decodedRow() = 0;

    const PngDecoder& decoder_;  ///< the frame's, which says what the rows are
    const Vector2i size_;
    const int pixelBits_;
    std::vector<std::uint8_t> row_;
    int y_ = 0;
    bool ready_ = false;  ///< false before the first rewind(), and for good once decoding has failed

private:
    /// The decoder of a new pass, whose rows are claimed.
    PngDecoder& claimRows();

    PngRowSource source_;
    PngDecoder* rows_ = nullptr;  ///< that of the pass under way
    std::unique_ptr<PngPass> pass_;
};

/// Decodes one row at a time, so a rewind once the first row has been left starts a new pass.
class PngRowIterator final : public PngRowIteratorBase {
public:
    explicit PngRowIterator(const PngRowSource& source) : PngRowIteratorBase(source) {}

private:
    bool moveToNextRow() override;
    void startPass() override;
    const std::uint8_t* decodedRow() override { return row_.data(); }
    void decodeRow();
};

/// Decodes the whole image at the first rewind(), and keeps it for every later one. The passes are kept one after the
/// other and woven together only when a row is asked for, so a file that ends early has touched no more memory than
/// it filled.
class PngInterlacedRowIterator final : public PngRowIteratorBase {
public:
    explicit PngInterlacedRowIterator(const PngRowSource& source) : PngRowIteratorBase(source) {}

private:
    bool moveToNextRow() override;
    void startPass() override;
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
