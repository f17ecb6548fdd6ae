/*
 * Builds the tiled or static implementation behind an image handle, runs one construct operation
 * on it and ties its registration with the session to the handle's life.
 */
#include "core/image/Image.h"

#include "core/Session.h"
#include "core/image/StaticImage.h"
#include "core/image/TiledImage.h"

namespace Orvo {

template <class Imp, class Construct>
void Image::create(Construct construct) {
    imp_ = std::make_unique<Imp>();
    construct();
    // Comes last because a constructor that throws runs no destructor: an image whose construction
    // failed is thus never registered.
    session().registerImage(imp_.get());
}

Image::Image(const Vector2i& size, const DataModel& model, PixelValue fill, TileClass tileClass) {
    create<TiledImage>([&] { imp_->construct(size, model, fill, tileClass); });
}

Image::Image(void* buffer, const Vector2i& size, const DataModel& model) {
    create<StaticImage>([&] { imp_->constructOverBuffer(buffer, size, model); });
}

Image::Image(RowProviderInterface* rows, TileClass tileClass) {
    // Owns the rows until the implementation exists, so a failed allocation still deletes them.
    Rows source(rows);
    create<TiledImage>([&] { imp_->constructFromRows(source.release(), RowOrder::TopDown, tileClass); });
}

Image::Image(const FileReadDescriptor& descriptor, TileClass tileClass) {
    create<TiledImage>([&] { imp_->constructFromFile(descriptor, tileClass); });
}

Image::Image(const Image& other) {
    create<TiledImage>([&] { imp_->constructCopy(*other.imp_); });
}

Image::~Image() {
    session().unregisterImage(imp_.get());
}

}  // namespace Orvo
