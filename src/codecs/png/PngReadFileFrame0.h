#pragma once

#include <memory>
#include <span>
#include <vector>

#include "codecs/correlation/CorrelationSet.h"
#include "codecs/png/PngDecoder.h"
#include "codecs/png/PngTexts.h"

namespace Orvo {

class PngPropertySetIterator;

/// The only frame of a PNG. Its properties are built when they are asked for, from the chunks before the image data.
class PngReadFileFrame0 final : public ReadImageFileFrameInterface {
public:
    /// Reads the side files of `correlations`, which may be null. `file` is that of the decoder, or null for a stream.
    PngReadFileFrame0(PngDecoder& decoder, const FileSpecifier* file,
                      const CorrelationPropertySetIterator* correlations);

    int getFrameIndex() override { return 0; }
    void getDimensions(int& rows, int& columns) override;
    ColorKind getDataModelKind() override { return decoder_.colorKind(); }
    DataType getPixelDataSize() override;
    /// 32 for RGB with an alpha channel or a key colour.
    int getBitsPerPixel() override;
    RowOrder getOrientation() override { return RowOrder::TopDown; }
    int getNumPaletteEntries() override { return static_cast<int>(palette().size()); }
    void getPalette(int count, unsigned char* rgb) override;
    RowIteratorInterface* createRowIterator() override;
    bool isTiled(int, int) override { return false; }
    FormatCodecPropertySetIterator* getProperties() override;
    FormatCodecPropertyInterface* getPropertyByName(const StringBuffer& name) override;
    /// Every RGB frame answers for its transparency; an opaque one claims an alpha channel, and has 24 bits.
    FormatCodecPropertyInterface* getPropertyById(PropertyId propertyId) override;

private:
    std::span<const png_color> palette() const;
    /// The texts that libpng kept, less those that inflated beyond the limit.
    std::vector<png_text> texts() const;
    std::unique_ptr<PngPropertySetIterator> properties() const;
    FormatCodecPropertyInterface* customProperty(PngCustomIndex index) const;

    PngDecoder& decoder_;
    const FileSpecifier* file_;
    FormatCodecPropertySetIterator correlations_;
};

}  // namespace Orvo
