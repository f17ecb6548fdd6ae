#pragma once

#include <orvo/PropertySet.h>

#include <memory>

#include "codecs/tiff/TiffFile.h"

namespace Orvo {

class TiffFormatCodecPropertySetIterator final : public FormatCodecPropertySetIterator {};

enum class TiffPropertyUse : int {
    Reading = 0,       ///< what the directory has
    WriteDefaults = 1  ///< all that could be written into it, given the tags set so far
};

/// The properties of a directory's own tags, without its georeference.
std::unique_ptr<TiffFormatCodecPropertySetIterator> buildTiffProperties(const TiffFile& file, TiffPropertyUse use);

/// The curve that the directory holds; it has no values when there is none.
TiffGrayResponseCurve readGrayResponseCurve(const TiffFile& file);

}  // namespace Orvo
