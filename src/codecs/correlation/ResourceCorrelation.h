#pragma once

#include <cstdint>

#include "codecs/correlation/SideFileCorrelation.h"

namespace Orvo {

/// A ".res" file: either a directory of scrambled records or a small table of tags.
class FormatCodecResourceCorrelation final : public Cloneable<FormatCodecResourceCorrelation, SideFileCorrelation> {
public:
    /// A record is descrambled by turning each byte left by so many bits, and then the record left by so many bytes.
    /// The two numbers are our own choice, so the records of other programs may not be read correctly.
    static constexpr int descrambleBits = 3;
    static constexpr int descrambleBytes = 13;

    FormatCodecResourceCorrelation(ImageFormatCodec* codec, const FileSpecifier* image, SideFileLocator* locator);

private:
    bool read(os::File& file) override;
    bool readDirectory(os::File& file, std::int64_t offset, int entries);
    bool readRecord(os::File& file, std::int64_t offset, bool bigEndian);
    bool readTagTable(os::File& file, std::int64_t offset);
    /// A record of an image that is turned by whole quarters names the lower-left corner of the box around it.
    Vector2d offsetInBox(double rotation) const;
};

}  // namespace Orvo
