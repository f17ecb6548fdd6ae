#pragma once

#include <orvo/Geometry.h>

#include <cstdint>
#include <memory>

#include "codecs/tiff/TiffInputFile.h"
#include "codecs/tiff/TiffLayout.h"

namespace Orvo {

/// Gives any row of a frame, and keeps what makes the next one cheap.
class TiffRowSource {
public:
    /// The kind of source that suits `layout`, which must outlive it.
    static std::unique_ptr<TiffRowSource> create(const TiffInputFile& file, const TiffLayout& layout);

    virtual ~TiffRowSource() = default;

    /// Delivers the columns of `region` in `row`; the rows of the region that follow are likely to be asked for next.
    /// Only uncompressed strips can have a region that is narrower than the frame.
    /// Throws FormatCodecException, after which the source is of no more use.
    virtual void copyRow(int row, const Extent& region, std::uint8_t* target) = 0;
};

}  // namespace Orvo
