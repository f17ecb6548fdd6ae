#pragma once

#include <algorithm>
#include <array>

#include "codecs/correlation/CorrelationSet.h"
#include "codecs/png/PngEncoder.h"
#include "codecs/png/PngProperties.h"

namespace Orvo {

/// The description of a PNG that is to be written. Its values are checked only when it is.
class PngWriteFileFrame final : public WriteImageFileFrameInterface {
public:
    /// `correlations` is null for a stream.
    explicit PngWriteFileFrame(std::unique_ptr<CorrelationPropertySetIterator> correlations);

    void setDimensions(int rows, int columns) override { size_ = {columns, rows}; }
    void setDataModelKind(ColorKind colorKind) override;
    void setDataBitsPerPixel(int bits) override { dataBits_ = bits; }
    void setFileBitsPerPixel(int bits) override { fileBits_ = bits; }
    /// Ignores a count that no palette can have.
    void setPaletteSize(int entries) override;
    void setPalette(const unsigned char* rgb) override;
    FormatCodecPropertySetIterator* getDefaultProperties() override;
    FormatCodecPropertyInterface* createPropertyByName(const StringBuffer& name) override;
    FormatCodecPropertyInterface* createProperty(PropertyId propertyId) override;
    /// Takes a transparency, a density or a background of any class, for what the file can hold of it, and refuses
    /// what it cannot hold. Throws FormatCodecException for a transparency whose count its kind cannot have.
    bool setProperty(const FormatCodecPropertyInterface* property) override;
    void clearProperties() override { properties_.clear(); }
    bool isComplete() override { return hasAttributes(); }

    /// Throws FormatCodecException for a frame that is not complete, or that a PNG cannot hold as it is meant.
    void checkWritable() const;
    const Vector2i& size() const { return size_; }
    /// These three throw, as checkWritable() does, for bits that a PNG cannot hold.
    int bitDepth() const { return format().bitDepth(); }
    /// RGB keeps its alpha when it has 32 file bits and a transparency that asks for the channel.
    int colorType() const { return format().colorType(); }
    /// The bits that a pixel takes in the rows that the writer receives: 1, 8 or 32.
    int rowPixelBits() const { return format().pixelBits(); }
    /// Hands the row format, the palette and the properties to `encoder`.
    void applyTo(PngEncoder& encoder) const;
    /// Adds the georeference to the side files of its image. Throws FileIOException.
    void writeSideFiles(SideFileWrite& sideFiles) const;

private:
    static constexpr int noColorType = -1;

    bool hasAttributes() const;
    /// The colour type of the colour kind, which the property set has to suit.
    int kindColorType() const;
    /// Throws FormatCodecException for bits that a PNG cannot hold.
    PngRowFormat format() const;
    /// The frame's own copy of what it takes of `property`, or null for what it cannot write. Throws
    /// FormatCodecException for a transparency whose count its kind cannot have.
    std::unique_ptr<FormatCodecPropertyInterface> keptCopyOf(const FormatCodecPropertyInterface& property) const;
    PngGraySamples graySamples() const;
    void applyStandardProperty(const FormatCodecPropertyInterface& property, const PngEncoder& encoder) const;
    void applyCustomProperties(const PngEncoder& encoder, bool beforePalette) const;
    /// Leaves out the entries that an index of the file cannot name.
    int writtenPaletteSize() const { return std::min(paletteSize_, 1 << bitDepth()); }

    Vector2i size_;
    ColorKind colorKind_ = ColorKind::None;
    int dataBits_ = 0;
    int fileBits_ = 0;
    int paletteSize_ = 0;
    std::array<png_color, PNG_MAX_PALETTE_LENGTH> palette_{};
    PngPropertySetIterator properties_;
    FormatCodecPropertySetIterator correlations_;
};

}  // namespace Orvo
