#pragma once

#include "codecs/bmp/BmpFormatCodec.h"
#include "support/Frames.h"

namespace Orvo::test {

/// A file put together field by field, with none of the codec's own code.
struct HandMadeBmp {
    Bytes bytes() const {
        Bytes file{'B', 'M'};
        const auto append = [&](int width, std::initializer_list<std::int64_t> values) {
            for (const std::int64_t value : values)
                for (int i = 0; i < width; ++i) file.push_back(static_cast<std::uint8_t>(value >> 8 * i));
        };
        const std::int64_t dataOffset = 14 + headerSize + std::ssize(palette);
        append(4, {dataOffset + std::ssize(rows), 0, dataOffset, headerSize});
        append(headerSize < 40 ? 2 : 4, {size.x, size.y});
        append(2, {1, bits});
        if (headerSize >= 40) append(4, {compression, std::ssize(rows), density.x, density.y, colorsUsed, 0});
        for (const std::uint32_t mask : masks) append(4, {mask});
        file.resize(dataOffset - palette.size());
        file.insert(file.end(), palette.begin(), palette.end());
        file.insert(file.end(), rows.begin(), rows.end());
        return file;
    }

    Vector2i size{1, 1};
    int bits = 24;
    int headerSize = 40;
    int compression = 0;
    Vector2i density{};
    std::int64_t colorsUsed = 0;
    std::vector<std::uint32_t> masks{};  ///< within a long header
    Bytes palette{};                     ///< or whatever else lies between the header and the rows
    Bytes rows = Bytes(4);
};

/// Stored entries of the levels 0, `step`, 2 `step` and so on.
inline Bytes grayPalette(int entries, int step = 1) {
    Bytes palette;
    for (int i = 0; i < entries; ++i) {
        palette.insert(palette.end(), 3, static_cast<std::uint8_t>(i * step));
        palette.push_back(0);
    }
    return palette;
}

class BmpTest : public testing::Test {
protected:
    static constexpr const char* name = "image.bmp";

    /// The frame of the file `name`. It lives until the next call.
    ReadImageFileFrameInterface* openFrame() {
        frame_.reset();
        reader_ = own(codec.openForRead(folder.file(name)));
        frame_ = own(reader_->openFrame(0));
        return frame_.get();
    }

    BmpFormatCodec codec;
    ScratchFolder folder;

private:
    std::unique_ptr<ReadImageFileInterface> reader_;
    std::unique_ptr<ReadImageFileFrameInterface> frame_;
};

}  // namespace Orvo::test
