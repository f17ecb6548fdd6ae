/*
 * Reads, clears, pastes and blends pixels directly in a block of memory that the caller owns.
 * Nothing works before constructOverBuffer() has set the model, the buffer and the row stride from
 * which row() finds each line. Pastes and blends first convert the rows to the image's model, then
 * check the region, and end in writeRows(), which either copies through a pixel copier or lets the
 * provider write straight into the buffer. Columns have a loop of their own.
 */
#include "core/image/StaticImage.h"

#include "core/Ownership.h"
#include "core/Session.h"
#include "core/image/Image.h"
#include "core/image/KeyColorMapper.h"
#include "core/rows/Composers.h"

namespace Orvo {

void StaticImage::constructOverBuffer(void* buffer, const Vector2i& size, const DataModel& model) {
    if (!buffer) failConstruction(ImageConstructionException::NullBuffer);
    describe(size, model);
    rowBytes_ = computeRowBytes(size.x, model.dataType());
    buffer_ = static_cast<std::uint8_t*>(buffer);
    constructed_ = true;
}

bool StaticImage::isSameImage(const ImageRep& other) const {
    const auto* image = dynamic_cast<const ImageImp*>(&other);
    return image && image->id() == id();
}

RowProviderInterface* StaticImage::readOriented(const Vector2i& size, const Vector2i& origin, Orientation orientation) {
    requireInside(size, origin, "read");
    return createRowComposer(this, size, origin, orientation);
}

void StaticImage::clear() {
    // Without construction there is no model to choose a copier by.
    if (!constructed_) return;
    const auto copier = owned(createPixelCopier(model_->dataType(), false, nullptr));
    for (int y = 0; y < size_.y; ++y) copier->fill(row(y), 0, fill_, size_.x);
}

bool StaticImage::canReadInPlace(const RowProviderInterface& rows, int x) const {
    // A provider may write its row's padding, which must therefore be the image's own or not exist.
    const std::int64_t bits = model_->bitsPerPixel();
    // A row of 10 pixels of 24 bits has 240 bits, so a provider whose rowBytes() is 30 fits
    // exactly, while one of 32 would overwrite the two bytes after the region. Such a row is read
    // in place only if it spans the whole image. One-bit rows must also start on a byte, so x = 3
    // fails and x = 8 passes.
    const bool unpadded = x * bits % 8 == 0 && rows.size().x * bits == std::int64_t{rows.rowBytes()} * 8;
    return !rows.hasRuns() && (unpadded || rows.size().x == size_.x) && rows.rowBytes() <= rowBytes_;
}

void StaticImage::writeRows(RowProviderInterface& rows, const Vector2i& origin, Orientation orientation,
                            std::unique_ptr<PixelCopier> copier) {
    // Rows with runs always get a copier here, as only the loop over the runs leaves the pixels
    // between them alone.
    if (!copier && !canReadInPlace(rows, origin.x))
        copier = owned(createPixelCopier(model_->dataType(), false, nullptr));
    const bool bottomUp = orientation == Orientation::BottomUp;
    ProgressCallback* callback = bottomUp ? nullptr : session().progressCallback();
    // A provider that has been partly read yields fewer rows than its height.
    const int total = std::min(rows.rowsRemaining(), rows.size().y);
    const int sourceBytes = rows.rowBytes();
    RowBuffer source(copier ? sourceBytes : 0);

    for (int done = 0; done < total; ++done) {
        std::uint8_t* target = row(bottomUp ? size_.y - 1 - origin.y - done : origin.y + done);
        if (copier) {
            rows.readRow(source);
            forEachRun(rows, [&](int start, int length) {
                copier->copy(target, origin.x + start, source.data(), start, length);
            });
        } else {
            StaticBuffer inPlace(target + std::ptrdiff_t{origin.x} * model_->bitsPerPixel() / 8, sourceBytes);
            rows.readRow(inPlace);
        }
        // A callback that answers false ends the paste: the rows written so far stay, and the
        // final update is not sent.
        if (callback && !callback->update(done, total)) return;
    }
    if (callback) callback->update(total, total);
}

void StaticImage::paste(RowProviderInterface* rows, const Vector2i& origin, bool transparent) {
    pasteRows(rows, origin, transparent, Orientation::TopDown);
}

void StaticImage::pasteBottomUp(RowProviderInterface* rows, const Vector2i& origin, bool transparent) {
    pasteRows(rows, origin, transparent, Orientation::BottomUp);
}

void StaticImage::pasteRows(RowProviderInterface* rows, const Vector2i& origin, bool transparent,
                            Orientation orientation) {
    Rows source = fitForPaste(Rows(rows));
    requireInside(source->size(), origin, "paste");
    PixelValue key;
    // This may wrap the source in a mapper, so it must come before the first row is read and
    // before the copier is made, which needs the key. If no pixel can be transparent, the cheaper
    // plain path is taken.
    transparent = transparent && prepareTransparency(source, key);
    writeRows(*source, origin, orientation,
              transparent ? owned(createPixelCopier(model_->dataType(), true, &key)) : nullptr);
}

void StaticImage::blend(RowProviderInterface* rows, const Vector2i& origin, int alpha, bool transparent) {
    const Rows source = fitForBlend(Rows(rows));
    requireInside(source->size(), origin, "blend");
    transparent = transparent && mayPassOver(*source);
    writeRows(*source, origin, Orientation::TopDown, owned(createBlender(alpha, transparent, &fill_)));
}

void StaticImage::pasteColumns(RowProviderInterface* rows, const Vector2i& origin) {
    const Rows source = fitForPaste(Rows(rows));
    const Vector2i size = source->size();
    // Rows become columns, so width and height change places: 5 rows of 20 pixels cover 5 columns
    // and 20 lines. The columns start at 0, and origin.y is not used.
    requireInside({size.y, size.x}, {0, origin.x}, "paste");
    const auto copier = owned(createPixelColumnCopier(model_->dataType(), Direction::ColumnBackward));
    const int stride = rowBytes_ / std::max(model_->bitsPerPixel() / 8, 1);
    RowBuffer pixels(source->rowBytes());
    for (int column = 0; column < size.y && source->rowsRemaining() > 0; ++column) {
        source->readRow(pixels);
        copier->setTargetLayout(stride, column);
        forEachRun(*source, [&](int start, int length) {
            copier->copyColumn(buffer_, origin.x + size.x - start - length, pixels.data(), start, length);
        });
    }
}

void StaticImage::addReactor(ImageReactorInterface* /*reactor*/) {
    fail<ImageException>("StaticImage::addReactor", ImageException::ReactorsUnsupported);
}

void StaticImage::removeReactor(ImageReactorInterface* /*reactor*/) {
    fail<ImageException>("StaticImage::removeReactor", ImageException::ReactorsUnsupported);
}

void pasteIntoStaticImage(Image* target, RowProviderInterface* input, const Vector2i& origin, bool transparent) {
    auto* image = target ? dynamic_cast<StaticImage*>(target->getImp()) : nullptr;
    if (image && input && input->isValid()) image->pasteBottomUp(input, origin, transparent);
}

}  // namespace Orvo
