#pragma once

#include <orvo/WriteImageFile.h>

#include <array>
#include <memory>
#include <span>

#include "codecs/bmp/BmpHeader.h"
#include "codecs/correlation/CorrelationSet.h"

namespace Orvo {

class BmpWriteFileFrame final : public WriteImageFileFrameInterface {
public:
    explicit BmpWriteFileFrame(std::unique_ptr<CorrelationPropertySetIterator> writableCorrelations)
        : writableCorrelations_(std::move(writableCorrelations)) {}

    void setDimensions(int rows, int columns) override { size_ = {columns, rows}; }
    void setDataModelKind(ColorKind colorKind) override;
    /// Until the bits are set, the rows are those that the colour kind has: 32-bit colours, 8-bit indices or levels,
    /// or single bits.
    void setDataBitsPerPixel(int bits) override { dataBits_ = bits; }
    void setFileBitsPerPixel(int bits) override;
    void setPaletteSize(int entries) override;
    void setPalette(const unsigned char* rgb) override;
    FormatCodecPropertySetIterator* getDefaultProperties() override;
    /// These two copy the first of the default properties of that name, or on that subject.
    FormatCodecPropertyInterface* createPropertyByName(const StringBuffer& name) override;
    FormatCodecPropertyInterface* createProperty(PropertyId propertyId) override;
    bool setProperty(const FormatCodecPropertyInterface* property) override;
    /// Forgets the density, but keeps the correlations.
    void clearProperties() override { pixelsPerMeter_ = {}; }
    bool isComplete() override { return true; }

    const Vector2i& size() const { return size_; }
    /// Whether the colour kind, the rows, the depth and the palette go together.
    bool isConsistent() const;
    /// For a consistent frame. Throws FormatCodecException when the file would be too large to state its own size.
    BmpHeader header() const;
    /// Black and white for a bitonal frame that was given none.
    std::span<const BmpColor> palette() const;
    /// The bits that a pixel of the rows takes, for a consistent frame: 1, 8 or 32.
    int rowPixelBits() const;
    /// Whether the rows hold gray levels, which the file's gray palette takes in fewer steps, rather than indices.
    bool rowsHoldLevels() const { return colorKind_ == ColorKind::Gray; }
    /// Throws FileIOException.
    void writeSideFiles(SideFileWrite& sideFiles) const;

private:
    void makeGrayRamp();

    Vector2i size_;
    ColorKind colorKind_ = ColorKind::None;
    int dataBits_ = 0;
    int fileBits_ = 0;
    Vector2i pixelsPerMeter_;
    int paletteEntries_ = 0;
    std::array<BmpColor, bmpMaxPaletteEntries> palette_{};
    std::unique_ptr<CorrelationPropertySetIterator> writableCorrelations_;
    FormatCodecPropertySetIterator correlations_;  ///< those that the caller gave
};

}  // namespace Orvo
