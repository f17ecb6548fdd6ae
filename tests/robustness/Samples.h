#pragma once

#include <functional>
#include <optional>
#include <span>

#include "host/Host.h"

namespace Orvo::test {

void selectItem(FormatCodecExclusivePropertySetInterface& set, std::string_view name);

/// An image of noise and the way to write it.
struct Sample {
    /// Answers whether the writer says that it wrote the frame. Running out of memory before writeFrame() is a no.
    bool write(ImageFormatCodec& codec, const std::string& path) const;
    /// As write(), except that the library's exceptions leave it, and that it answers nothing where the frame never
    /// reached writeFrame(). `beforeWriting` runs just before writeFrame().
    std::optional<bool> writeThroughCodec(
        ImageFormatCodec& codec, const std::string& path, const std::function<void()>& beforeWriting = [] {}) const;
    Bytes file() const;

    const char* format;
    Raster pixels = Raster::opaqueNoise({24, 20});  ///< bitonal, gray or RGB, by their bits
    std::string_view compression{};
    int tileEdge = 0;
    bool withWorldFile = false;
};

Bytes transparentPng(bool interlaced = false);
/// Its tiles have a size that the library reads straight from the file.
Bytes directlyReadTiff();
/// Just too large to be decoded at once.
Bytes delayLoaded(const char* format);
/// A progressive JPEG of noise, made by libjpeg, whose decoder holds the whole image at once.
Bytes progressiveJpeg(const Vector2i& size);
/// A TIFF of noise in RGB strips that libtiff compresses with Deflate.
Bytes deflatedTiff(const Vector2i& size);

/// The bytes, which must outlive it, as a host's stream.
class InputStream : public LumoCore::LumoInputStream {
public:
    explicit InputStream(const Bytes& bytes) : rest_(bytes) {}

    int read(void* buffer, int size) override;

private:
    std::span<const std::uint8_t> rest_;
};

}  // namespace Orvo::test
