#include "core/image/ImageRep.h"

#include <mutex>
#include <string>

#include "core/Session.h"
#include "core/context/ThreadSafeContextImp.h"
#include "core/image/KeyColorMapper.h"

namespace Orvo {
namespace {

/// Whether the first and the last pixel of a stretch both exist.
bool liesWithin(int start, int length, int limit) {
    const std::int64_t last = std::int64_t{start} + length - 1;
    return length >= 0 && start >= 0 && start < limit && last >= 0 && last < limit;
}

/// The kernels know the five data types and no other, so an image of another could neither fill nor copy a pixel.
bool hasKernels(DataType type) {
    return type >= DataType::Bits1 && type <= DataType::Bits64;
}

}  // namespace

ImageImp::ImageImp(std::string_view className) : contexts_(*session().runTime()), className_(className) {}

void ImageImp::failConstruction(ImageConstructionException::Code code) {
    fail<ImageConstructionException>("TiledImage::construct", code);
}

void ImageImp::failAsIncompatible(std::string_view operation) const {
    fail<ImageException>(std::string(className_).append("::").append(operation), ImageException::IncompatibleModel);
}

void ImageImp::describe(const Vector2i& size, const DataModel& model) {
    if (size.x <= 0 || size.y <= 0) failConstruction(ImageConstructionException::InvalidSize);
    // No tile class suits such a type, whatever the model says.
    if (!hasKernels(model.dataType())) failConstruction(ImageConstructionException::InvalidTileClass);
    model_.reset(model.clone());
    size_ = size;
    fill_ = PixelValue(model.valueType());
}

ImageContextImp* ImageImp::createContext(ContextAccess access, const Vector2i& size, const Vector2i& origin,
                                         int bufferCount) {
    requireInside(size, origin, "createContext");
    auto context = std::make_unique<ThreadSafeContextImp>(this, size, origin, access, bufferCount);
    const std::lock_guard lock(contexts_);
    context->setId(contexts_.add(context.get()));
    return context.release();
}

void ImageImp::removeContext(int contextId) {
    const std::lock_guard lock(contexts_);
    contexts_.removeById(contextId);
}

void ImageImp::setDataModel(const DataModel& model) {
    if (!model_ || !model.isDataType(model_->dataType())) failAsIncompatible("setDataModel");
    model_.reset(model.clone());
}

RowProviderInterface* ImageImp::read(const Vector2i& size, const Vector2i& origin) {
    return readOriented(size, origin, Orientation::TopDown);
}

void ImageImp::requireInside(const Vector2i& size, const Vector2i& origin, std::string_view operation) const {
    if (!liesWithin(origin.x, size.x, size_.x) || !liesWithin(origin.y, size.y, size_.y))
        fail<ImageException>(std::string("Image::").append(operation).append(": Region Out Of Bounds"),
                             ImageException::OutOfBounds);
}

Rows ImageImp::fit(Rows rows, std::string_view operation) const {
    if (!rows || !model_ || !canFit(rows->dataModel(), *model_)) failAsIncompatible(operation);
    return fitToModel(std::move(rows), *model_);
}

Rows ImageImp::fitForBlend(Rows rows) const {
    if (!model_ || model_->colorKind() != ColorKind::Rgb)
        fail<ImageException>(std::string(className_).append(":blend"), ImageException::NotRgb);
    return fit(std::move(rows), "blend");
}

bool ImageImp::mayPassOver(const RowProviderInterface& rows) const {
    // RGB rows of 24 bits are not converted for an image of 32, which decides: their alphas are 255 by then, or 0
    // where a border was added.
    return hasTransparency(model_->colorKind() == ColorKind::Rgb ? *model_ : rows.dataModel());
}

bool ImageImp::prepareTransparency(Rows& rows, PixelValue& key) const {
    if (!mayPassOver(*rows)) return false;
    auto mapper = chain<KeyColorMapper>(std::move(rows), model_.get());
    key = mapper->keyValue();
    rows = std::move(mapper);
    return true;
}

}  // namespace Orvo
