#pragma once

#include <array>

#include "core/ImageFilter.h"

/// Exchanges the first and the third byte of each 32-bit pixel.
class ConvertRgbaToBgra : public Orvo::InPlaceFilter {
public:
    explicit ConvertRgbaToBgra(Orvo::RowProviderInterface* input) : InPlaceFilter(input) {}

protected:
    using InPlaceFilter::InPlaceFilter;

private:
    void changeRow(std::uint8_t* row, int width) override;
};

/// The same for rows of any colour model, which are first made RGB.
class DataPipe final : public ConvertRgbaToBgra {
public:
    explicit DataPipe(Orvo::RowProviderInterface* input);
};

/// Inverts gray levels, or R, G and B. Other rows pass as they are.
class InvertGray final : public Orvo::InPlaceFilter {
public:
    explicit InvertGray(Orvo::RowProviderInterface* input) : InPlaceFilter(input) {}

private:
    void changeRow(std::uint8_t* row, int width) override;
};

/// Recolours RGB rows that resampling has made of a bitonal image: levels below `low` become `*a`, those from `high`
/// up become `*b`, and those between climb a ramp of `steps` colours.
class ApplyBitonalColorsToRgb final : public Orvo::InPlaceFilter {
public:
    ApplyBitonalColorsToRgb(Orvo::RowProviderInterface* input, std::uint8_t low, std::uint8_t high,
                            const Orvo::RgbaEntry* a, const Orvo::RgbaEntry* b, int steps, bool keepAlpha);

private:
    void changeRow(std::uint8_t* row, int width) override;

    std::array<Orvo::RgbaEntry, 256> colors_;  ///< by level
    bool keepAlpha_;
};

namespace OrvoFilters {

/// Recolours gray rows that resampling has made of a bitonal image, as indices into a ramp from `*a` to `*b`. Levels
/// below `low` and from `high` up take its ends. The ramp keeps the alphas of the levels, but its first colour has
/// no more than the alpha of `*a`, and its last is `*b` whole.
class ConvertGrayToPaletted final : public Orvo::InPlaceFilter {
public:
    ConvertGrayToPaletted(Orvo::RowProviderInterface* input, std::uint8_t low, std::uint8_t high,
                          const Orvo::RgbaEntry* a, const Orvo::RgbaEntry* b);

    void mapValue(Orvo::PixelValue& value) const override;

private:
    void changeRow(std::uint8_t* row, int width) override;

    std::array<std::uint8_t, 256> indices_;  ///< by level
};

/// Converts rows to a richer colour kind where that is needed, and announces them in exactly `model`, so that the
/// palette is the caller's.
class PromoteDataModel final : public Orvo::RowFilter {
public:
    PromoteDataModel(Orvo::RowProviderInterface* input, const Orvo::DataModel& model);

    bool readRow(Orvo::DataBuffer& row) override { return isValid() && input()->readRow(row); }
};

}  // namespace OrvoFilters
