#pragma once

#include <cstdint>
#include <memory>

#include "codecs/tiff/TiffInputFile.h"
#include "codecs/tiff/TiffLayout.h"

namespace Orvo {

/// Fetches a frame's samples through a libtiff handle of its own. Every failure throws FormatCodecException, and
/// leaves that handle in a state that cannot be trusted: make a new decoder then.
class TiffDecoder {
public:
    /// Whether the file is large enough for what the directory claims. It reads nothing.
    static bool isPlausible(const TiffDirectory& directory, const TiffLayout& layout);

    /// `layout` must outlive the decoder.
    TiffDecoder(const TiffInputFile& file, const TiffLayout& layout);

    /// Decodes a tile, or a strip as the block of column 0.
    void decodeBlock(int blockRow, int blockColumn, std::uint8_t* target);
    /// Decodes the first row of a strip, or the row after the one before.
    void decodeRow(int row, std::uint8_t* target);
    /// Reads `count` bytes of an uncompressed strip, from its byte `first` on.
    void readStored(int strip, std::int64_t first, std::int64_t count, std::uint8_t* target);

private:
    struct Place {
        std::int64_t offset;
        std::int64_t bytes;
    };

    /// Where the block lies in the file. Throws when it has too few bytes there.
    Place locate(int blockRow, int blockColumn);
    void checkJbigHeader(const Place& place, std::int64_t blockBytes);
    std::uint32_t indexOf(int blockRow, int blockColumn) const;
    void check(bool succeeded) const;

    std::unique_ptr<TiffInputFile> file_;
    const TiffLayout& layout_;
    /// Those that libtiff reported while it opened the directory. Any further one means that a read has failed.
    int errorsBefore_;
};

}  // namespace Orvo
