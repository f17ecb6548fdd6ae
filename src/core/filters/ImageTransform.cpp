#include "core/filters/ImageTransform.h"

#include <cstdlib>

#include "core/FileReadDescriptor.h"
#include "core/filters/AlignToBox.h"
#include "core/filters/ConvertModel.h"
#include "core/filters/Orient.h"
#include "core/filters/Resize.h"
#include "core/filters/ViewPlan.h"
#include "core/image/TiledImage.h"

namespace Orvo {
namespace {

/// Of the two sizes that the file offers, reads the one whose width is nearer to the drawing's.
Rows readSubSampled(FileReadDescriptorImp& file, const Extent& region, const ViewPlan& plan, const DataModel& model) {
    Vector2i first;
    Vector2i second;
    if (!file.computeSubSampledRegion(region.size(), oriented(plan.drawnSize, plan.orientation), first, second))
        return Rows(file.readRegion(region.size(), region.min, &model));
    const auto distance = [&](const Vector2i& size) { return std::abs(std::int64_t{size.x} - plan.drawnSize.x); };
    return Rows(file.readSubsampledRegion(region.size(), region.min,
                                          distance(first) < distance(second) ? first : second, &model));
}

/// The clip of the oriented image, possibly at another size.
Rows readClip(Image& image, const ViewPlan& plan) {
    const Extent region = plan.region(image->size());
    const auto* tiled = dynamic_cast<const TiledImage*>(image.getImp());
    FileReadDescriptorImp* file = tiled ? tiled->subSamplingSource() : nullptr;
    if (!file) return Rows(image->readOriented(region.size(), region.min, plan.orientation));
    Rows rows = readSubSampled(*file, region, plan, image->dataModel());
    if (plan.orientation == Orientation::TopDown) return rows;
    return chain<Orient>(std::move(rows), plan.orientation);
}

/// A fill of zero stays zero in whatever model the rows end up, so that the border of a palette or gray image is the
/// same as that of its reduced copies, which are RGB from the start.
PixelValue borderFill(const RowProviderInterface& rows, const PixelValue& fill) {
    return fill.as<std::uint64_t>() == 0 ? PixelValue(rows.dataModel().valueType()) : mappedThrough(rows, fill);
}

Rows buildUpright(const ImageTransform& view, ViewPlan plan, const ResizeMethod& method) {
    Extent window = plan.windowUnder(view.targetSize);
    const Vector2i boxInWindow = plan.offset - window.min;
    if (plan.drawnSize == plan.clip.size()) {
        // At its own size, the image need only be read where the box is.
        plan.clip = Extent(plan.clip.min + window.min, window.size());
        plan.drawnSize = window.size();
        window = Extent({}, window.size());
    }
    Rows rows = resizeWindow(withColorKind(readClip(*view.source, plan)), plan.drawnSize, window, method);
    if (!rows) return nullptr;
    const PixelValue fill = borderFill(*rows, view.fill);
    return chain<AlignToBox>(std::move(rows), boxInWindow, view.targetSize, fill);
}

}  // namespace

ImageTransform::ImageTransform(Image* image, const Vector2i& boxSize)
    : source(image),
      fill((*image)->fillValue()),
      xAxis((*image)->size().x, 0),
      yAxis(0, (*image)->size().y),
      sourceSize((*image)->size()),
      targetSize(boxSize) {}

void ImageTransform::setFrame(const Vector2d& newOrigin, const Vector2d& newXAxis, const Vector2d& newYAxis) {
    origin = newOrigin;
    xAxis = newXAxis;
    yAxis = newYAxis;
}

RowProviderInterface* ImageTransform::buildPipeline(ResamplerKind resamplerKind, bool allowStepScaling,
                                                    bool nearestNeighbor) const {
    const std::optional<ViewPlan> plan = ViewPlan::of(*this, nearestNeighbor);
    if (!plan || plan->angle != 0) return nullptr;
    return buildUpright(*this, *plan, {resamplerKind, allowStepScaling, preserveTransparency}).release();
}

}  // namespace Orvo
