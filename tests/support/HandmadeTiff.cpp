#include "support/HandmadeTiff.h"

#include <algorithm>

namespace Orvo::test {

Bytes Handmade::file(bool bigEndian) const {
    const auto put = [&](Bytes& bytes, std::size_t number, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(number >> 8 * (bigEndian ? size - 1 - i : i));
    };
    Bytes body = pixels;
    Bytes directory;
    put(directory, tags.size(), 2);
    for (const auto& [number, tag] : tags) {
        const int width = TIFFDataWidth(tag.type);
        const int unit = tag.type == TIFF_RATIONAL || tag.type == TIFF_SRATIONAL ? 4 : width;
        Bytes values = tag.bytes;
        for (auto at = values.begin(); bigEndian && at != values.end(); at += unit) std::reverse(at, at + unit);
        put(directory, number, 2);
        put(directory, tag.type, 2);
        put(directory, values.size() / width, 4);
        if (values.size() > 4) put(directory, 8 + body.size(), 4);
        values.resize(std::max<std::size_t>(values.size(), 4));
        std::ranges::copy(values, std::back_inserter(values.size() > 4 ? body : directory));
    }
    put(directory, 0, 4);

    Bytes bytes(2, bigEndian ? 'M' : 'I');
    put(bytes, 42, 2);
    put(bytes, 8 + body.size(), 4);
    std::ranges::copy(body, std::back_inserter(bytes));
    std::ranges::copy(directory, std::back_inserter(bytes));
    return bytes;
}

Handmade handmade(std::map<int, Handmade::Tag> tags) {
    Handmade directory;
    tags.merge(directory.tags);
    directory.tags = std::move(tags);
    return directory;
}

}  // namespace Orvo::test
