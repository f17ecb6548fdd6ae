#pragma once

#include <memory>

#include "core/image/ImageRep.h"

namespace Orvo {

/// The handle of an image, which is registered with the session for as long as it lives.
class Image {
public:
    /// A blank tiled image.
    Image(const Vector2i& size, const DataModel& model, PixelValue fill, TileClass tileClass);
    /// A static image over the caller's memory.
    Image(void* buffer, const Vector2i& size, const DataModel& model);
    /// A tiled image of the rows, which it takes over.
    Image(RowProviderInterface* rows, TileClass tileClass);
    Image(const FileReadDescriptor& descriptor, TileClass tileClass);
    /// Shares the tiles of a tiled image.
    Image(const Image& other);
    Image& operator=(const Image&) = delete;
    ~Image();

    ImageImp* getImp() const { return imp_.get(); }
    ImageImp* operator->() const { return imp_.get(); }
    /// All its rows.
    Rows readWhole() const { return Rows(imp_->read(imp_->size(), {})); }

private:
    template <class Imp, class Construct>
    void create(Construct construct);

    std::unique_ptr<ImageImp> imp_;
};

/// A tiled image of the rows. They are not lost should the image's allocation fail.
inline std::unique_ptr<Image> imageOf(Rows rows) {
    return std::unique_ptr<Image>(new Image(rows.release(), TileClass::Automatic));
}

}  // namespace Orvo
