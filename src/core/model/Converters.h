#pragma once

#include <orvo/ColorModels.h>

#include <array>

#include "core/ImageFilter.h"

namespace Orvo {

/// Turns rows of one colour kind into rows of another. The eight converters differ only in the model that they
/// announce and in the colours that they give to the source's indices or levels.
class ColorConverter : public RowFilter {
public:
    bool readRow(DataBuffer& row) override;
    void mapValue(PixelValue& value) const override;
    /// Maps one value of the input's model the way the rows are mapped.
    virtual void convertValue(PixelValue& value) const;

protected:
    using ColorTable = std::array<RgbaEntry, 256>;

    using RowFilter::RowFilter;

    /// The colour of each index or level of the input.
    ColorTable inputColors() const;
    /// Each of these ends the construction.
    void deliverRgb(const ColorTable& colors, int bitsUsed);
    void deliverPalette(const ColorTable& colors);
    void deliverGray();
    void deliverBitonal();

    /// 32 when a colour in use is not opaque, else 24.
    int bitsNeededFor(const ColorTable& colors) const;
    /// Whether a value is of the input's type. Some converters let others pass.
    bool isInputValue(const PixelValue& value) const { return value.valueType == input()->dataModel().valueType(); }

private:
    ColorKind kindOfInput() const;
    int colorsInUse() const;

    ColorKind from_ = kindOfInput();
    ColorTable colors_{};                     ///< for RGB rows
    std::array<std::uint8_t, 256> levels_{};  ///< for gray rows and indices
};

class RgbToGray final : public ColorConverter {
public:
    explicit RgbToGray(RowProviderInterface* input);
};

/// Always announces alpha, and makes every gray level opaque.
class ConvertToRgb final : public ColorConverter {
public:
    ConvertToRgb(RowProviderInterface* input, ColorKind source);
};

class ConvertPaletteTo final : public ColorConverter {
public:
    ConvertPaletteTo(RowProviderInterface* input, ColorKind target);
};

/// Makes every gray level opaque.
class ConvertToPalette final : public ColorConverter {
public:
    ConvertToPalette(RowProviderInterface* input, ColorKind source);
};

class ConvertGrayTo : public ColorConverter {
public:
    ConvertGrayTo(RowProviderInterface* input, ColorKind target);
    void convertValue(PixelValue& value) const override;
};

class ConvertToGray final : public ColorConverter {
public:
    ConvertToGray(RowProviderInterface* input, ColorKind source);
};

/// Levels from 128 up become white.
class GrayToBitonal final : public ConvertGrayTo {
public:
    explicit GrayToBitonal(RowProviderInterface* input) : ConvertGrayTo(input, ColorKind::Bitonal) {}
};

/// In RGB rows black is always transparent.
class ConvertBitonalTo final : public ColorConverter {
public:
    ConvertBitonalTo(RowProviderInterface* input, ColorKind target);
    void convertValue(PixelValue& value) const override;
};

}  // namespace Orvo
