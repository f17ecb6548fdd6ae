#pragma once

#include "codecs/correlation/SideFileCorrelation.h"

namespace Orvo {

/// A ".tab" file: control points, each a world position and its pixel, of an image that is not rotated.
class FormatCodecTabCorrelation final : public Cloneable<FormatCodecTabCorrelation, SideFileCorrelation> {
public:
    FormatCodecTabCorrelation(ImageFormatCodec* codec, const FileSpecifier* image, SideFileLocator* locator);

private:
    bool read(os::File& file) override;
};

}  // namespace Orvo
