#include "core/filters/ImageTransform.h"

#include <orvo/ColorModels.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/FileReadDescriptor.h"
#include "core/Limits.h"
#include "core/filters/AlignToBox.h"
#include "core/filters/ConvertModel.h"
#include "core/filters/NearestNeighborRotate.h"
#include "core/filters/Orient.h"
#include "core/filters/Resize.h"
#include "core/filters/Rotate.h"
#include "core/filters/ViewPlan.h"
#include "core/image/TiledImage.h"

namespace Orvo {
namespace {

/// A box with a longer side is turned in a tiled image rather than in memory.
constexpr int longestSideTurnedInMemory = 2999;
/// With no more source pixels than this to each one drawn, an image counts as enlarged.
constexpr double enlargedUpTo = 0.9998;

/// Passes rows on as the source of a new chain, so that a value in their own terms is not translated again.
class ChainSource final : public RowFilter {
public:
    explicit ChainSource(RowProviderInterface* input) : RowFilter(input) { init(this->input()->size()); }

    bool readRow(DataBuffer& row) override { return input()->readRow(row); }
    void mapValue(PixelValue& /*value*/) const override {}
};

FileReadDescriptorImp* subSamplingSourceOf(const Image& image) {
    const auto* tiled = dynamic_cast<const TiledImage*>(image.getImp());
    return tiled ? tiled->subSamplingSource() : nullptr;
}

/// Of the two sizes that the file offers, reads the one whose width is nearer to the drawing's.
Rows readSubSampled(FileReadDescriptorImp& file, const Extent& region, const ViewPlan& plan, const DataModel& model) {
    const Vector2i wanted = oriented(plan.drawnSize, plan.orientation);
    Vector2i first;
    Vector2i second;
    const bool offered = file.computeSubSampledRegion(region.size(), wanted, first, second);
    const auto distance = [&](const Vector2i& size) { return std::abs(std::int64_t{size.x} - wanted.x); };
    const Vector2i nearer = distance(first) < distance(second) ? first : second;
    // Of a thin region, a reduction may leave nothing.
    if (!offered || nearer.x <= 0 || nearer.y <= 0) return Rows(file.readRegion(region.size(), region.min, &model));
    return Rows(file.readSubsampledRegion(region.size(), region.min, nearer, &model));
}

/// The clip of the oriented image, possibly at another size.
Rows readClip(Image& image, const ViewPlan& plan) {
    const Extent region = plan.region(image->size());
    FileReadDescriptorImp* file = subSamplingSourceOf(image);
    if (!file) return Rows(image->readOriented(region.size(), region.min, plan.orientation));
    Rows rows = readSubSampled(*file, region, plan, image->dataModel());
    if (plan.orientation == Orientation::TopDown) return rows;
    return chain<Orient>(std::move(rows), plan.orientation);
}

bool isZero(const PixelValue& value) {
    return value.as<std::uint64_t>() == 0;
}

/// A fill of zero stays zero in whatever model the rows end up, rather than becoming what the image's zero turns into.
PixelValue borderFill(const RowProviderInterface& rows, const PixelValue& fill) {
    return isZero(fill) ? PixelValue(rows.dataModel().valueType()) : mappedThrough(rows, fill);
}

/// Zero in RGB is transparent black, the border of the reduced copies of palette images and of gray images with
/// alphas, which are RGB from the start. So that every view of these images has that border, their rows become RGB
/// where a view shows some.
Rows readyForBorder(Rows rows, const PixelValue& fill, bool preserveTransparency) {
    if (!isZero(fill) || mixingKindOf(rows->dataModel(), preserveTransparency) != ColorKind::Rgb) return rows;
    return fitToModel(std::move(rows), RgbModel());
}

bool coversBox(const RowProviderInterface& rows, const Vector2i& boxStart, const Vector2i& boxSize) {
    const Vector2i size = rows.size();
    return boxStart.x >= 0 && boxStart.y >= 0 && std::int64_t{boxStart.x} + boxSize.x <= size.x &&
           std::int64_t{boxStart.y} + boxSize.y <= size.y;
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
    if (!coversBox(*rows, boxInWindow, view.targetSize))
        rows = readyForBorder(std::move(rows), view.fill, view.preserveTransparency);
    const PixelValue fill = borderFill(*rows, view.fill);
    return chain<AlignToBox>(std::move(rows), boxInWindow, view.targetSize, fill);
}

bool isTooLargeToTurn(const Vector2i& size, double angle, const Vector2i& boxSize) {
    const double cosine = std::abs(std::cos(angle));
    const double sine = std::abs(std::sin(angle));
    const double pixels = (size.x * cosine + size.y * sine) * (size.x * sine + size.y * cosine);
    return pixels > limits::turnedPixels && pixels / boxSize.x / boxSize.y > limits::turnedPixelsPerViewPixel;
}

/// A window of the drawing. With `leaveUnoriented` it lies as the image does.
Rows drawWindow(Image& image, const ViewPlan& plan, const Extent& window, const ResizeMethod& method,
                bool leaveUnoriented) {
    if (!leaveUnoriented) return resizeWindow(withColorKind(readClip(image, plan)), plan.drawnSize, window, method);
    const Extent region = plan.region(image->size());
    const Vector2i size = oriented(plan.drawnSize, plan.orientation);
    return resizeWindow(withColorKind(Rows(image->read(region.size(), region.min))), size,
                        plan.unoriented(window, size), method);
}

Rows buildTurned(const ImageTransform& view, const ViewPlan& plan, const ResizeMethod& method, bool nearestNeighbor) {
    const Extent window = plan.windowUnder(view.targetSize);
    if (isTooLargeToTurn(window.size(), plan.angle, view.targetSize)) return nullptr;
    const bool inMemory = std::max(view.targetSize.x, view.targetSize.y) <= longestSideTurnedInMemory;
    // Where the rotation can orient, that is done to whichever is smaller: the clip or its drawing.
    const bool enlarged = std::max(plan.sourcePerOutput.x, plan.sourcePerOutput.y) <= enlargedUpTo;
    const bool orientLast = !nearestNeighbor && !inMemory && !enlarged && !subSamplingSourceOf(*view.source);
    Rows rows = drawWindow(*view.source, plan, window, method, orientLast);
    if (!rows) return nullptr;

    const bool preserve = view.preserveTransparency;
    if (!nearestNeighbor) rows = readyToShear(std::move(rows), preserve);
    rows = readyForBorder(std::move(rows), view.fill, preserve);
    const PixelValue fill = borderFill(*rows, view.fill);
    rows = chain<ChainSource>(std::move(rows));
    const auto cutBox = [&](auto rotation) {
        Vector2i offset = plan.offset - window.min;
        rotation->mapOffset(offset);
        return chain<AlignToBox>(std::move(rotation), offset, view.targetSize, fill);
    };
    if (nearestNeighbor) {
        Matrix3x3 turn;
        turn.setRotationAbout(plan.angle, {});
        return cutBox(chain<NearestNeighborRotate>(std::move(rows), turn, fill));
    }
    if (inMemory) return cutBox(chain<Rotate>(std::move(rows), plan.angle, fill, preserve));
    const Orientation orientation = orientLast ? plan.orientation : Orientation::TopDown;
    return cutBox(chain<OrientedRotate>(std::move(rows), orientation, plan.angle, fill, preserve));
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
    if (!plan) return nullptr;
    const ResizeMethod method{resamplerKind, allowStepScaling, preserveTransparency};
    if (plan->angle == 0) return buildUpright(*this, *plan, method).release();
    return buildTurned(*this, *plan, method, nearestNeighbor).release();
}

}  // namespace Orvo
