#pragma once

#include <orvo/WriteImageFile.h>

#include "codecs/correlation/CorrelationSet.h"
#include "codecs/jfif/JfifProperties.h"

namespace Orvo {

class JfifWriteFileFrame final : public WriteImageFileFrameInterface {
public:
    explicit JfifWriteFileFrame(const CorrelationPropertySetIterator& correlations);

    void setDimensions(int rows, int columns) override { size_ = {columns, rows}; }
    void setDataModelKind(ColorKind colorKind) override;
    void setDataBitsPerPixel(int bits) override { checkBits(bits, 32); }
    void setFileBitsPerPixel(int bits) override { checkBits(bits, 24); }
    void setPaletteSize(int entries) override;
    void setPalette(const unsigned char* rgb) override;
    FormatCodecPropertySetIterator* getDefaultProperties() override;
    FormatCodecPropertyInterface* createPropertyByName(const StringBuffer& name) override;
    FormatCodecPropertyInterface* createProperty(PropertyId propertyId) override;
    bool setProperty(const FormatCodecPropertyInterface* property) override;
    void clearProperties() override { properties_.clear(); }
    bool isComplete() override { return colorKind_ != ColorKind::None && size_.x > 0 && size_.y > 0; }

    const Vector2i& size() const { return size_; }
    /// Gray, Rgb, or None while neither has been set.
    ColorKind colorKind() const { return colorKind_; }
    const JfifPropertySetIterator& properties() const { return properties_; }

private:
    void checkBits(int bits, int bitsOfRgb) const;

    Vector2i size_;
    ColorKind colorKind_ = ColorKind::None;
    JfifPropertySetIterator defaults_;
    JfifPropertySetIterator properties_;
};

}  // namespace Orvo
