/*
 * Assembles the bytes of a TIFF or BigTIFF file from a map of tags, in either byte order. The map
 * keeps the tags in ascending order, as the format requires. Values are held in the byte order of
 * the machine, taken to be little-endian, and are turned round for a big-endian file.
 */
#include "support/HandmadeTiff.h"

#include <algorithm>

namespace Orvo::test {

Bytes Handmade::file(bool bigEndian, bool bigTiff) const {
    const auto put = [&](Bytes& bytes, std::size_t number, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(number >> 8 * (bigEndian ? size - 1 - i : i));
    };
    const int offsetSize = bigTiff ? 8 : 4;
    const std::size_t headerSize = 2 * offsetSize;
    Bytes body = pixels;
    Bytes directory;
    put(directory, tags.size(), bigTiff ? 8 : 2);
    for (const auto& [number, tag] : tags) {
        const int width = TIFFDataWidth(tag.type);
        // A rational is two 32-bit numbers, so its halves are reversed separately, not its 8 bytes
        // as one.
        const int unit = tag.type == TIFF_RATIONAL || tag.type == TIFF_SRATIONAL ? 4 : width;
        Bytes values = tag.bytes;
        for (auto at = values.begin(); bigEndian && at != values.end(); at += unit) std::reverse(at, at + unit);
        put(directory, number, 2);
        put(directory, tag.type, 2);
        put(directory, values.size() / width, offsetSize);
        // Values of up to 4 bytes, or 8 in a BigTIFF, stand in the entry itself, padded with
        // zeros. Longer ones go behind the pixels, and the entry holds their offset.
        const bool inDirectory = values.size() <= std::size_t(offsetSize);
        if (!inDirectory) put(directory, headerSize + body.size(), offsetSize);
        values.resize(std::max<std::size_t>(values.size(), offsetSize));
        std::ranges::copy(values, std::back_inserter(inDirectory ? directory : body));
    }
    put(directory, 0, offsetSize);

    Bytes bytes(2, bigEndian ? 'M' : 'I');
    put(bytes, bigTiff ? 43 : 42, 2);
    if (bigTiff) {
        put(bytes, offsetSize, 2);
        put(bytes, 0, 2);
    }
    put(bytes, headerSize + body.size(), offsetSize);
    std::ranges::copy(body, std::back_inserter(bytes));
    std::ranges::copy(directory, std::back_inserter(bytes));
    return bytes;
}

Handmade handmade(std::map<int, Handmade::Tag> tags) {
    Handmade directory;
    // merge() adds only the tags that are missing, so the given ones win over the defaults.
    tags.merge(directory.tags);
    directory.tags = std::move(tags);
    return directory;
}

}  // namespace Orvo::test
