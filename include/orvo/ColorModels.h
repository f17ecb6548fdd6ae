#pragma once

#include <orvo/DataModel.h>

#include <array>
#include <cstdint>

namespace Orvo {

class RowProviderInterface;

/// The face of a model that knows how rows become rows of another colour kind.
class ORVO_API ColorModelInterface {
public:
    virtual ~ColorModelInterface() = default;

    /// Whether this model can turn its own rows into the target's kind.
    virtual bool canConvertTo(const ColorModelInterface& target) const = 0;
    /// A converter that owns `input`, or `input` itself when none applies.
    virtual RowProviderInterface* convertTo(const ColorModelInterface& target, RowProviderInterface* input) const = 0;
    /// Whether this model can turn the source's rows into its own kind.
    virtual bool canConvertFrom(const ColorModelInterface& source) const = 0;
    /// A converter that owns `input`, or `input` itself when none applies.
    virtual RowProviderInterface* convertFrom(const ColorModelInterface& source, RowProviderInterface* input) const = 0;
};

/// 32-bit pixels of the bytes R, G, B, A.
class ORVO_API RgbModel : public DataModel, public ColorModelInterface {
public:
    /// `bitsUsed` is 32 when the alpha byte means something, else 24.
    explicit RgbModel(int bitsUsed = 32);
    RgbModel(ColorKind colorKind, DataType dataType);
    RgbModel(ColorKind colorKind, DataType dataType, int bitsUsed);

    ValueType valueType() const override;
    DataModel* clone() const override;
    /// The colour kind that the class stands for.
    virtual ColorKind modelKind() const;

    bool canConvertTo(const ColorModelInterface& target) const override;
    RowProviderInterface* convertTo(const ColorModelInterface& target, RowProviderInterface* input) const override;
    bool canConvertFrom(const ColorModelInterface& source) const override;
    RowProviderInterface* convertFrom(const ColorModelInterface& source, RowProviderInterface* input) const override;
};

/// 8-bit indices into 2 to 256 colours. An entry is the bytes R, G, B, A of a 32-bit word.
class ORVO_API RgbPaletteModel : public RgbModel {
public:
    ORVO_LOCAL static constexpr int maxEntries = 256;

    /// `count` entries, all transparent black.
    explicit RgbPaletteModel(int count);
    /// A copy of `count` entries; those beyond are opaque black. A single entry is joined by a mid gray.
    RgbPaletteModel(int count, const std::uint32_t* entries);
    /// The same, with no more entries than an index of `bitsUsed` bits can name.
    RgbPaletteModel(int bitsUsed, int count, const std::uint32_t* entries);

    ValueType valueType() const override;
    DataModel* clone() const override;
    ColorKind modelKind() const override;

    virtual int entryCount() const;
    /// Replaces entries without changing their count. Throws RgbPaletteModelException beyond the bits in use.
    virtual void setEntries(int first, int count, const std::uint32_t* source);
    /// Copies entries out. Throws RgbPaletteModelException beyond the count.
    virtual void getEntries(int first, int count, std::uint32_t* target) const;
    /// Also compares the colours of the entries in use, but not their alpha.
    virtual bool operator==(const RgbPaletteModel& other) const;
    virtual bool operator!=(const RgbPaletteModel& other) const;
    using DataModel::operator==;
    using DataModel::operator!=;

    /// These take any index from 0 to 255, also one beyond the count.
    RgbaEntry entry(int index) const { return entries_[index]; }
    std::uint8_t alpha(int index) const { return entries_[index].a; }
    void setAlpha(int index, std::uint8_t value) { entries_[index].a = value; }
    void clearAlpha(int index) { setAlpha(index, 0); }

private:
    std::array<RgbaEntry, maxEntries> entries_{};
    int entryCount_;
};

/// 8-bit gray levels, each with an alpha of its own that starts out opaque.
class ORVO_API RgbGrayModel : public RgbModel {
public:
    RgbGrayModel();
    RgbGrayModel(ColorKind colorKind, DataType dataType);

    ValueType valueType() const override;
    DataModel* clone() const override;
    ColorKind modelKind() const override;

    std::uint8_t alpha(std::uint8_t level) const { return alpha_[level]; }
    void setAlpha(std::uint8_t level, std::uint8_t value) { alpha_[level] = value; }
    void clearAlpha(std::uint8_t level) { setAlpha(level, 0); }

private:
    std::array<std::uint8_t, 256> alpha_;
};

/// One bit a pixel: 0 is black and 1 is white. Their alphas are those of levels 0 and 1.
class ORVO_API BitonalModel : public RgbGrayModel {
public:
    BitonalModel();

    ValueType valueType() const override;
    DataModel* clone() const override;
    ColorKind modelKind() const override;
};

/// The library's one luma rule: 0.114 B + 0.587 G + 0.299 R, truncated; a gray keeps its level.
constexpr std::uint8_t rgbToGrayLevel(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return red == green && green == blue ? red : static_cast<std::uint8_t>(0.114 * blue + 0.587 * green + 0.299 * red);
}

}  // namespace Orvo
