/*
 * Presents one directory to the host both as a frame with rows and as a source of whole tiles. The
 * simple getters answer from the layout in image_, which the row iterators share. The tile members
 * are working state of readTile() alone.
 */
#pragma once

#include <orvo/DataBuffer.h>
#include <orvo/ReadImageFile.h>

#include <memory>

#include "codecs/correlation/CorrelationSet.h"
#include "codecs/tiff/TiffDecoder.h"
#include "codecs/tiff/TiffRowIterator.h"

namespace Orvo {

/// One directory of a TIFF file. Its properties, side files and GeoTIFF keys are read when they are asked for.
class TiffReadFileFrame final : public ReadImageFileFrameInterface, public DirectTileReadInterface {
public:
    /// `correlations` must outlive the frame.
    TiffReadFileFrame(std::unique_ptr<TiffInputFile> file, int index,
                      const CorrelationPropertySetIterator& correlations)
        : image_(std::make_shared<TiffImage>(std::move(file))), index_(index), correlations_(correlations) {}

    int getFrameIndex() override { return index_; }
    void getDimensions(int& rows, int& columns) override;
    ColorKind getDataModelKind() override { return layout().colorKind; }
    DataType getPixelDataSize() override { return layout().dataType; }
    int getBitsPerPixel() override { return layout().bitsPerPixel; }
    RowOrder getOrientation() override { return RowOrder::TopDown; }
    int getNumPaletteEntries() override;
    void getPalette(int count, unsigned char* rgb) override;
    RowIteratorInterface* createRowIterator() override;
    // Ignores its arguments and tells only how the file is laid out. It can be true while
    // getTileSize() answers 0, as for tiles that are not square.
    bool isTiled(int, int) override { return layout().tiled; }
    FormatCodecPropertySetIterator* getProperties() override;
    FormatCodecPropertyInterface* getPropertyByName(const StringBuffer& name) override;
    FormatCodecPropertyInterface* getPropertyById(PropertyId propertyId) override;

    int getTileSize(int) override;
    bool readTile(int tileRow, int tileColumn, void* buffer) override;

private:
    const TiffInputFile& file() const { return *image_->file; }
    const TiffLayout& layout() const { return image_->layout; }
    bool hasReadableTiles() const;
    /// The correlations are the costly part.
    std::unique_ptr<FormatCodecPropertySetIterator> properties(bool withCorrelations) const;

    // Shared with the row iterators, so the file and its layout last as long as any of them does.
    std::shared_ptr<TiffImage> image_;
    int index_;
    const CorrelationPropertySetIterator& correlations_;
    // Empty until the first readTile(), and again after a decoder has thrown. It is declared after
    // image_ so that it is destroyed before the file and layout it was built from. Calls of
    // readTile() on one frame must not overlap, as they share this and the buffer below.
    std::unique_ptr<TiffDecoder> tileDecoder_;
    DataBuffer storedTile_;
};

}  // namespace Orvo
