#pragma once

#include <orvo/DataModel.h>
#include <orvo/Exceptions.h>
#include <orvo/Geometry.h>
#include <orvo/ReadImageFile.h>

#include <memory>
#include <string_view>

#include "core/IdList.h"
#include "core/RowProvider.h"
#include "core/rows/Orientation.h"

namespace Orvo {

class FileReadDescriptor;
class ImageContextImp;

/// What a context is for. Any other code reads.
enum class ContextAccess : int { Read = 0, Write = 1 };

/// Hears of every tile that a tiled image writes.
class ImageReactorInterface {
public:
    virtual ~ImageReactorInterface() = default;
    virtual void tileModified(int /*tileRow*/, int /*tileColumn*/) {}
};

/// What every image can do.
///
/// An image is built by exactly one of the construct operations, whose failures are ImageConstructionException. A
/// provider that is handed in is the image's from then on, also when the operation throws; what is handed out is the
/// caller's, and is deleted before the image. A region that is not inside the image throws ImageException before
/// anything is touched.
class ImageRep {
public:
    virtual ~ImageRep() = default;

    /// Shows the frame that the descriptor has selected.
    virtual void constructFromFile(const FileReadDescriptor& descriptor, TileClass tileClass) = 0;
    virtual void constructFromRows(RowProviderInterface* rows, RowOrder order, TileClass tileClass) = 0;
    /// Lies over the caller's memory, whose rows are padded as computeRowBytes() says.
    virtual void constructOverBuffer(void* buffer, const Vector2i& size, const DataModel& model) = 0;
    /// A blank image.
    virtual void construct(const Vector2i& size, const DataModel& model, PixelValue fill, TileClass tileClass) = 0;
    /// Shares the source's tiles until either image writes them.
    virtual void constructCopy(const ImageRep& source) = 0;

    virtual bool isSameImage(const ImageRep& other) const = 0;
    virtual const Vector2i& size() const = 0;
    /// Answers the product of the two.
    virtual int tileCount(int& down, int& across) const = 0;
    virtual Vector2i tileSize() const = 0;
    virtual const DataModel& dataModel() const = 0;
    /// The descriptor that the image has kept of its file, or null.
    virtual FileReadDescriptor* fileReadDescriptor() const = 0;
    /// The value of pixels that were never written.
    virtual const PixelValue& fillValue() const = 0;
    virtual void setFillValue(PixelValue value) = 0;
    virtual bool isConstructed() const = 0;
    virtual bool isModified() const = 0;
    virtual bool isStatic() const = 0;
    /// Reads the same pixels through another model of the same data type.
    virtual void setDataModel(const DataModel& model) = 0;

    /// Random access to a region. One that only reads keeps up to `bufferCount` tiles in memory.
    virtual ImageContextImp* createContext(ContextAccess access, const Vector2i& size, const Vector2i& origin,
                                           int bufferCount) = 0;
    /// The region is given in the image's own axes.
    virtual RowProviderInterface* readOriented(const Vector2i& size, const Vector2i& origin,
                                               Orientation orientation) = 0;
    virtual RowProviderInterface* read(const Vector2i& size, const Vector2i& origin) = 0;
    /// Gives every pixel the fill value.
    virtual void clear() = 0;
    /// Converts the rows to the image's model. With `transparent`, their transparent pixels leave the image as it is:
    /// those of an alpha of 0 where the image's model has alpha, whatever bits the RGB rows use, or of a gray level or
    /// palette entry whose alpha is 0.
    virtual void paste(RowProviderInterface* rows, const Vector2i& origin, bool transparent) = 0;
    /// Like paste(), with an opacity from 0 to 255. Only for an RGB image, whose own alpha stays.
    virtual void blend(RowProviderInterface* rows, const Vector2i& origin, int alpha, bool transparent) = 0;

    /// A reactor stays the caller's.
    virtual void addReactor(ImageReactorInterface* reactor) = 0;
    virtual void removeReactor(ImageReactorInterface* reactor) = 0;
    /// Switches the locking of tiles that are handed out off or on. Answers whether it is off.
    virtual bool setSingleThreaded(bool singleThreaded) = 0;
};

/// What the two kinds of image share.
class ImageImp : public ImageRep {
public:
    /// The number that the session has given the image.
    virtual int id() const { return id_; }
    virtual void setId(int id) { id_ = id; }
    /// Called by a context that is being deleted.
    virtual void removeContext(int contextId);
    /// Writes each row as a column, from the bottom up.
    virtual void pasteColumns(RowProviderInterface* rows, const Vector2i& origin) = 0;

    const Vector2i& size() const override { return size_; }
    const DataModel& dataModel() const override { return *model_; }
    const PixelValue& fillValue() const override { return fill_; }
    void setFillValue(PixelValue value) override { fill_ = value; }
    bool isConstructed() const override { return constructed_; }
    void setDataModel(const DataModel& model) override;
    ImageContextImp* createContext(ContextAccess access, const Vector2i& size, const Vector2i& origin,
                                   int bufferCount) override;
    RowProviderInterface* read(const Vector2i& size, const Vector2i& origin) override;

protected:
    /// `className` starts the messages of the image's exceptions.
    explicit ImageImp(std::string_view className);

    [[noreturn]] static void failConstruction(ImageConstructionException::Code code);
    /// Sets the size and the model, with a fill value of zero. Refuses a data type that has no kernels.
    void describe(const Vector2i& size, const DataModel& model);
    void requireInside(const Vector2i& size, const Vector2i& origin, std::string_view operation) const;
    /// Rows that are to be pasted or blended, in the image's model.
    Rows fitForPaste(Rows rows) const { return fit(std::move(rows), "paste"); }
    Rows fitForBlend(Rows rows) const;
    /// Whether rows in the image's model have pixels that a transparent paste or blend passes over, as paste() says:
    /// for an RGB image, its own model decides.
    bool mayPassOver(const RowProviderInterface& rows) const;
    /// Prepares rows in the image's model for a transparent paste, as paste() says. Answers false when none of their
    /// pixels can be transparent; otherwise gives all transparent pixels one value and stores it in `key`, so that the
    /// kernels of every depth pass over the same pixels.
    bool prepareTransparency(Rows& rows, PixelValue& key) const;

    Vector2i size_;
    std::unique_ptr<DataModel> model_;
    PixelValue fill_;
    bool constructed_ = false;
    IdList<ImageContextImp> contexts_;

private:
    Rows fit(Rows rows, std::string_view operation) const;
    [[noreturn]] void failAsIncompatible(std::string_view operation) const;

    std::string_view className_;
    int id_ = 0;
};

}  // namespace Orvo
