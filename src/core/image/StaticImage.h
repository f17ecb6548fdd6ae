#pragma once

#include "core/image/ImageRep.h"

namespace Orvo {

class Image;

/// An image over one block of the caller's memory: the end of every road into a host's buffer. It is one tile, takes
/// no locks, has no reactors, and of the construct operations heeds only constructOverBuffer().
class StaticImage final : public ImageImp {
public:
    StaticImage() : ImageImp("StaticImage") {}

    void constructFromFile(const FileReadDescriptor& /*descriptor*/, TileClass /*tileClass*/) override {}
    void constructFromRows(RowProviderInterface* rows, RowOrder /*order*/, TileClass /*tileClass*/) override {
        delete rows;
    }
    void constructOverBuffer(void* buffer, const Vector2i& size, const DataModel& model) override;
    void construct(const Vector2i& /*size*/, const DataModel& /*model*/, PixelValue /*fill*/,
                   TileClass /*tileClass*/) override {}
    void constructCopy(const ImageRep& /*source*/) override {}

    bool isSameImage(const ImageRep& other) const override;
    int tileCount(int& down, int& across) const override { return down = across = 1; }
    Vector2i tileSize() const override { return size_; }
    FileReadDescriptor* fileReadDescriptor() const override { return nullptr; }
    bool isModified() const override { return false; }
    bool isStatic() const override { return true; }

    RowProviderInterface* readOriented(const Vector2i& size, const Vector2i& origin, Orientation orientation) override;
    void clear() override;
    void paste(RowProviderInterface* rows, const Vector2i& origin, bool transparent) override;
    void blend(RowProviderInterface* rows, const Vector2i& origin, int alpha, bool transparent) override;
    /// The first row becomes column 0, and `origin.x` is the image row at which the columns start.
    void pasteColumns(RowProviderInterface* rows, const Vector2i& origin) override;
    /// For memory that is stored bottom-up: `origin.y` counts from the last row, and the rows go upwards.
    void pasteBottomUp(RowProviderInterface* rows, const Vector2i& origin, bool transparent);

    void addReactor(ImageReactorInterface* reactor) override;
    void removeReactor(ImageReactorInterface* reactor) override;
    bool setSingleThreaded(bool /*singleThreaded*/) override { return false; }

    int rowBytes() const { return rowBytes_; }
    std::uint8_t* row(int y) const { return buffer_ + std::ptrdiff_t{y} * rowBytes_; }

private:
    /// Pastes from the top down, or from the bottom up.
    void pasteRows(RowProviderInterface* rows, const Vector2i& origin, bool transparent, Orientation orientation);
    /// Writes the rows through `copier`, or where that is null as they are.
    void writeRows(RowProviderInterface& rows, const Vector2i& origin, Orientation orientation,
                   std::unique_ptr<PixelCopier> copier);
    bool canReadInPlace(const RowProviderInterface& rows, int x) const;

    std::uint8_t* buffer_ = nullptr;
    int rowBytes_ = 0;
};

/// StaticImage::pasteBottomUp() through a handle. Unless `target` is a static image and `input` is valid, nothing
/// happens and the provider stays the caller's.
void pasteIntoStaticImage(Image* target, RowProviderInterface* input, const Vector2i& origin, bool transparent);

}  // namespace Orvo
