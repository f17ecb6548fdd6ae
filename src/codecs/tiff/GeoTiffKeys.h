#pragma once

#include <geo_simpletags.h>
#include <orvo/Geometry.h>

#include <memory>
#include <optional>
#include <string>

#include "codecs/correlation/Placement.h"
#include "codecs/tiff/TiffFile.h"

namespace Orvo {

/// libgeotiff's view of a directory. The library is loaded only for one that has a transformation. It is handed
/// copies of the tags, so that nothing has to be hooked into libtiff for the whole process.
class GeoTiffKeys {
public:
    /// `imageSize` is (columns, rows).
    GeoTiffKeys(const TiffFile& file, const Vector2i& imageSize);

    const Vector2i& imageSize() const { return imageSize_; }
    /// The outer corners of the image, whether its pixels stand for areas or for points. Nothing when the tags or the
    /// keys are missing or damaged.
    std::optional<WorldCorners> corners() const;
    /// libgeotiff's name for the projected coordinate system. Ask only when there are corners.
    std::string projectedSystem() const;

private:
    struct Release {
        void operator()(ST_TIFF* tags) const;
        void operator()(GTIF* keys) const;
    };

    Vector2i imageSize_;
    std::unique_ptr<ST_TIFF, Release> tags_;
    std::unique_ptr<GTIF, Release> keys_;
};

}  // namespace Orvo
