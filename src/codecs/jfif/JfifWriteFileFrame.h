#pragma once

#include <orvo/WriteImageFile.h>

#include "codecs/WritableRows.h"
#include "codecs/correlation/CorrelationSet.h"
#include "codecs/jfif/JfifProperties.h"

namespace Orvo {

/// The rows that the JPEG writer takes, and the file bits that it makes of them: RGB in 32-bit pixels and 8-bit gray.
inline constexpr WritableRows jfifWritableRows[] = {{ColorKind::Rgb, 32, fileDepths({24})},
                                                    {ColorKind::Gray, 8, fileDepths({8})}};

/// Whether a JPEG holds a picture with a side of that many pixels.
constexpr bool isJfifSide(int pixels) {
    constexpr int longestSide = 65'500;
    return pixels > 0 && pixels <= longestSide;
}

class JfifWriteFileFrame final : public WriteImageFileFrameInterface {
public:
    explicit JfifWriteFileFrame(const CorrelationPropertySetIterator& correlations);

    void setDimensions(int rows, int columns) override { size_ = {columns, rows}; }
    void setDataModelKind(ColorKind colorKind) override;
    void setDataBitsPerPixel(int bits) override { checkBits(bits, false); }
    void setFileBitsPerPixel(int bits) override { checkBits(bits, true); }
    /// A gray frame ignores the palette; any other refuses it.
    void setPaletteSize(int entries) override;
    void setPalette(const unsigned char* rgb) override;
    FormatCodecPropertySetIterator* getDefaultProperties() override;
    FormatCodecPropertyInterface* createPropertyByName(const StringBuffer& name) override;
    FormatCodecPropertyInterface* createProperty(PropertyId propertyId) override;
    /// Takes the codec's own properties, correlations, and what the header can hold of another codec's density.
    bool setProperty(const FormatCodecPropertyInterface* property) override;
    void clearProperties() override { properties_.clear(); }
    bool isComplete() override { return colorKind_ != ColorKind::None && size_.x > 0 && size_.y > 0; }

    const Vector2i& size() const { return size_; }
    /// Gray, Rgb, or None while neither has been set.
    ColorKind colorKind() const { return colorKind_; }
    const JfifPropertySetIterator& properties() const { return properties_; }

private:
    /// Throws FormatCodecException unless the bits are those of rows, or of a file, of the colour kind; or of either
    /// kind while none is set.
    void checkBits(int bits, bool ofFile) const;

    Vector2i size_;
    ColorKind colorKind_ = ColorKind::None;
    JfifPropertySetIterator defaults_;
    JfifPropertySetIterator properties_;
};

}  // namespace Orvo
