#pragma once

#include <orvo/CompoundProperties.h>
#include <orvo/TiffProperties.h>

#include <cstdint>

#include "codecs/CodecDensity.h"
#include "codecs/CodecProperty.h"
#include "codecs/tiff/TiffTexts.h"

/// The TIFF properties that a host uses through their framework classes.
namespace Orvo {

/// An alternative that is only a name.
class TiffVoidProperty final : public CodecProperty<TiffVoidProperty, FormatCodecPropertyInterface> {
public:
    explicit TiffVoidProperty(unsigned nameText);
};

enum class TiffCompressionChoice : int {
    None = 0,
    HuffmanRle = 1,
    HuffmanRleWords = 2,
    Group3 = 3,
    Group4 = 4,
    Lzw = 5,
    PackBits = 6,
    OldJpeg = 7,
    Jpeg = 8
};

/// An alternative of TiffCompression. It writes nothing by itself.
class TiffCompressionType final : public CodecProperty<TiffCompressionType, FormatCodecPropertyInterface>,
                                  public TiffProperty {
public:
    explicit TiffCompressionType(TiffCompressionChoice choice);

    bool applyToTiff(TIFF*) const override { return false; }
    TiffCompressionChoice getChoice() const { return choice_; }

private:
    TiffCompressionChoice choice_;
};

class TiffCompression final : public CodecProperty<TiffCompression, FormatCodecExclusivePropertySetInterface>,
                              public TiffProperty {
public:
    /// Offers the choices that suit the depth, and selects the one for that value of the tag, or else the first.
    TiffCompression(std::int64_t bitsPerPixel, std::uint16_t tagValue);

    bool applyToTiff(TIFF* tiff) const override;
};

/// Each value is a RATIONAL, which holds 0 and 1 / 4294967295 to 4294967295.
class TiffDensity final : public CodecDensity<TiffDensity>, public TiffProperty {
public:
    TiffDensity();

    static bool holds(const Vector2d& density, DensityUnit unit);

    int getUnitOptions() const override { return 3; }
    /// Sets nothing, and answers false, for values that a file had and no RATIONAL holds.
    bool applyToTiff(TIFF* tiff) const override;
};

class TiffDataOrganization final : public CodecProperty<TiffDataOrganization, FormatCodecDataOrganization>,
                                   public TiffProperty {
public:
    explicit TiffDataOrganization(Organization organization);

    /// Tiles are square, so `height` is ignored. Answers false unless `width` is a positive multiple of 16.
    bool setTileSize(int width, int height) override;
    bool applyToTiff(TIFF* tiff) const override;
};

class TiffAssociation final : public CodecProperty<TiffAssociation, FormatCodecAssociation>, public TiffProperty {
public:
    explicit TiffAssociation(AssociationType type);

    bool applyToTiff(TIFF* tiff) const override;
};

/// An RGB frame has a fourth sample, which is alpha.
class TiffTransparency final : public CodecProperty<TiffTransparency, FormatCodecTransparency>, public TiffProperty {
public:
    TiffTransparency();

    bool applyToTiff(TIFF* tiff) const override;
};

/// Selection 0 says that white is zero, and 1 that black is.
class TiffPhotometricInterpretation final
    : public CodecProperty<TiffPhotometricInterpretation, FormatCodecExclusivePropertySetInterface>,
      public TiffProperty {
public:
    explicit TiffPhotometricInterpretation(int selection);

    bool applyToTiff(TIFF* tiff) const override;
};

/// Selection 0 stores the first pixel in the top bit of its byte, and 1 in the bottom bit.
class TiffFillOrder final : public CodecProperty<TiffFillOrder, FormatCodecExclusivePropertySetInterface>,
                            public TiffProperty {
public:
    TiffFillOrder();

    bool applyToTiff(TIFF* tiff) const override;
};

class TiffText final : public CodecProperty<TiffText, FormatCodecStringProperty>, public TiffProperty {
public:
    explicit TiffText(const TiffTextTag& text);

    bool applyToTiff(TIFF* tiff) const override;

private:
    std::uint16_t tag_;
};

}  // namespace Orvo
