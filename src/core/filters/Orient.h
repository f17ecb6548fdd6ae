#pragma once

#include <memory>

#include "core/ImageFilter.h"
#include "core/image/Image.h"

namespace Orvo {

/// For a filter whose inputs read an image of its own. As a base that comes before ImageFilter, it outlives them.
struct ImageOwner {
    std::unique_ptr<Image> ownImage;
};

/// Delivers its input in another orientation, by way of a tiled image.
class Orient final : private ImageOwner, public RowFilter {
public:
    /// Throws ImageFilterException for an orientation that is not known.
    Orient(RowProviderInterface* input, Orientation orientation)
        : ImageOwner{imageOf(Rows(input))}, RowFilter((*ownImage)->readOriented((*ownImage)->size(), {}, orientation)) {
        init(this->input()->size());
    }

    bool readRow(DataBuffer& row) override { return input()->readRow(row); }
};

}  // namespace Orvo
