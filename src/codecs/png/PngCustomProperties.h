#pragma once

#include "codecs/CodecProperty.h"
#include "codecs/png/PngDecoder.h"
#include "codecs/png/PngTexts.h"

namespace Orvo {

/// The second face of the properties that are known by name, by which the writer recognises them. Each is built at
/// its default or from a file whose header has been read.
class PngCustomProperty {
public:
    virtual ~PngCustomProperty() = default;

    virtual bool isAppliedBeforePalette() const;
    /// Hands the chunk to a write structure whose header has been set. Answers false when there is nothing to write.
    virtual bool applyToPng(png_structp png, png_infop info) const = 0;

    PngCustomIndex customIndex() const { return customIndex_; }

protected:
    explicit PngCustomProperty(PngCustomIndex customIndex) : customIndex_(customIndex) {}

private:
    PngCustomIndex customIndex_;
};

/// Joins the two faces, and names the property by its index.
template <class Derived, class Base>
class PngChunkProperty : public CodecProperty<Derived, Base>, public PngCustomProperty {
protected:
    template <class... Arguments>
    explicit PngChunkProperty(PngCustomIndex index, const Arguments&... arguments)
        : CodecProperty<Derived, Base>(pngNameTextOf(index), arguments...), PngCustomProperty(index) {}
};

/// The gAMA chunk. One that is read from a file has the file's gamma for its value, but writes the gamma of the rows
/// that the reader delivers, which gamma correction has changed, until it is given a value of its own: so a copy made
/// of those rows and properties looks as the file does.
class PngGamma final : public PngChunkProperty<PngGamma, FormatCodecDoubleProperty> {
public:
    PngGamma();
    explicit PngGamma(const PngDecoder& file);

    bool setValue(const double& value) override;
    bool applyToPng(png_structp png, png_infop info) const override;

private:
    png_fixed_point deliveredGamma_ = 0;  ///< in libpng's fixed point; 0 for none
};

/// The sCAL chunk: the width and height of a pixel, and their unit. Without a unit nothing is written.
class PngScale final : public PngChunkProperty<PngScale, FormatCodecInclusivePropertySetInterface> {
public:
    PngScale();
    explicit PngScale(const PngDecoder& file);

    bool applyToPng(png_structp png, png_infop info) const override;

private:
    void setMembers(double width, double height, int unit);
};

/// The oFFs chunk: x, y and their unit.
class PngPageOffset final : public PngChunkProperty<PngPageOffset, FormatCodecInclusivePropertySetInterface> {
public:
    PngPageOffset();
    explicit PngPageOffset(const PngDecoder& file);

    bool applyToPng(png_structp png, png_infop info) const override;

private:
    void setMembers(int x, int y, int unit);
};

/// The sRGB chunk, a choice of rendering intents. The gAMA and cHRM chunks that match it are written too.
class PngSRGB final : public PngChunkProperty<PngSRGB, FormatCodecExclusivePropertySetInterface> {
public:
    PngSRGB();
    explicit PngSRGB(const PngDecoder& file);

    /// An index that is no intent leaves the intent as it was.
    void setSelection(int index) override;
    bool applyToPng(png_structp png, png_infop info) const override;

private:
    int intent_ = PNG_sRGB_INTENT_PERCEPTUAL;
};

/// Says that a file has a hIST chunk. It carries no frequencies, and so writes nothing.
class PngHistogram final : public PngChunkProperty<PngHistogram, FormatCodecPropertyInterface> {
public:
    PngHistogram();

    bool applyToPng(png_structp, png_infop) const override { return false; }
};

/// The sBIT chunk of a gray image. It is written when a host has set the value, or a file has had it.
class PngGraySignificantBits final : public PngChunkProperty<PngGraySignificantBits, FormatCodecIntProperty> {
public:
    PngGraySignificantBits() : PngGraySignificantBits(8) {}
    /// Without the chunk, the bit depth when that is below 8, else 0; neither is written.
    explicit PngGraySignificantBits(const PngDecoder& file);

    bool setValue(int value) override;
    bool applyToPng(png_structp png, png_infop info) const override;

private:
    explicit PngGraySignificantBits(int defaultBits);

    /// Whether the value only stands in for a chunk that the file lacks.
    bool inferred_ = false;
};

/// A text chunk. It is written compressed, however long it is, but only when it is plain C text.
class PngText final : public PngChunkProperty<PngText, FormatCodecStringProperty> {
public:
    PngText(const StringBuffer& defaultText, int maxLength, PngTextType type);
    /// The empty text that a writer offers.
    explicit PngText(PngTextType type);
    explicit PngText(const png_text& chunk);

    bool applyToPng(png_structp png, png_infop info) const override;
};

}  // namespace Orvo
