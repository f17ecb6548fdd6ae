#pragma once

#include <orvo/DataModel.h>

#include <cstdint>
#include <initializer_list>
#include <span>

namespace Orvo {

/// Rows of one colour kind that a writer takes, and the depths of file that it makes of them. A writer's table of
/// these is the one rule by which its codec answers canWriteImage() and the writer checks a frame before it touches
/// the disk, so that the two never disagree.
struct WritableRows {
    /// Whether a file of `fileBits` per pixel is made of these rows.
    constexpr bool makes(int fileBits) const {
        return fileBits > 0 && fileBits < 64 && (fileDepths >> fileBits & 1) != 0;
    }

    ColorKind colorKind;
    int pixelBits;             ///< of a pixel of the rows: 1, 8 or 32
    std::uint64_t fileDepths;  ///< bit n stands for a file of n bits per pixel
};

using WritableRowTable = std::span<const WritableRows>;

/// The depths of file, as WritableRows holds them.
constexpr std::uint64_t fileDepths(std::initializer_list<int> depths) {
    std::uint64_t set = 0;
    for (const int depth : depths) set |= std::uint64_t{1} << depth;
    return set;
}

/// Every depth of file from `first` bits per pixel on.
constexpr std::uint64_t fileDepthsFrom(int first) {
    return ~std::uint64_t{0} << first;
}

/// The entry for rows of that colour kind and pixel size, or null when the writer takes none such. Bits of 0, which a
/// frame has until they are set, stand for the rows of the kind's first entry.
constexpr const WritableRows* findWritableRows(WritableRowTable table, ColorKind kind, int pixelBits) {
    for (const WritableRows& rows : table)
        if (rows.colorKind == kind && (rows.pixelBits == pixelBits || pixelBits == 0)) return &rows;
    return nullptr;
}

/// Whether the table takes rows of that kind and pixel size, and makes a file of `fileBits` per pixel of them.
constexpr bool writesRows(WritableRowTable table, ColorKind kind, int pixelBits, int fileBits) {
    const WritableRows* rows = findWritableRows(table, kind, pixelBits);
    return rows && rows->makes(fileBits);
}

/// Whether the pixels of `model` are rows of the table, kept at the depth of its bits in use: the answer of
/// canWriteImage() for any size that the writer can hold.
inline bool writesModel(WritableRowTable table, const DataModel& model) {
    return writesRows(table, model.colorKind(), model.bitsPerPixel(), model.bitsUsed());
}

/// Throws FormatCodecException "Parameters Set mismatch" unless the table takes rows of that kind and pixel size.
/// Answers their entry.
const WritableRows& checkRowsTaken(WritableRowTable table, ColorKind kind, int pixelBits);

}  // namespace Orvo
