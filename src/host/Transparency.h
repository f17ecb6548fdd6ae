#pragma once

#include <orvo/CompoundProperties.h>

#include <memory>
#include <vector>

#include "core/FileReadDescriptor.h"
#include "core/ImageFilter.h"
#include "core/image/Image.h"

/// Looks for a pixel of alpha 0 in the 32-bit rows that pass. Once it has found one, it reads no more.
class TestForRgbaTransparency final : public Orvo::InPlaceFilter {
public:
    explicit TestForRgbaTransparency(Orvo::RowProviderInterface* input) : InPlaceFilter(input) {}

    bool readRow(Orvo::DataBuffer& row) override { return !found_ && InPlaceFilter::readRow(row); }
    bool found() const { return found_; }

private:
    void changeRow(std::uint8_t* row, int width) override;

    bool found_ = false;
};

/// Gives every pixel of alpha 0 one colour, so that whatever the file hides there cannot bleed into its neighbours.
class MapTransparentToBackground final : public Orvo::InPlaceFilter {
public:
    MapTransparentToBackground(Orvo::RowProviderInterface* input, std::uint32_t value)
        : InPlaceFilter(input), value_(value) {}

private:
    void changeRow(std::uint8_t* row, int width) override;

    std::uint32_t value_;
};

namespace OrvoFilters {

/// Makes the pixels of the key colours transparent, and all others opaque.
class RgbaTransparency final : public Orvo::InPlaceFilter {
public:
    RgbaTransparency(Orvo::RowProviderInterface* input, int keyCount, const Orvo::RgbaEntry* keys);

private:
    void changeRow(std::uint8_t* row, int width) override;

    std::vector<Orvo::RgbaEntry> keys_;
};

}  // namespace OrvoFilters

/// What a file says about the transparency of its frame, asked of the codec once, and carried into the frame's model
/// or pixels. A frame that comes into an image and one whose rows come straight from the file get the same alphas.
class StatedTransparency {
public:
    explicit StatedTransparency(Orvo::FileReadDescriptor& descriptor);
    ~StatedTransparency();

    /// Gives the image what the file says. Answers whether it is to be drawn with transparency.
    bool applyTo(Orvo::Image& image) const;
    /// The frame's rows, as they come from the file, with what the file says.
    Orvo::Rows applyTo(Orvo::Rows rows) const;

private:
    /// The model with the alphas that the file gives, or null where it gives it none.
    std::unique_ptr<Orvo::DataModel> withAlphas(const Orvo::DataModel& model) const;
    /// Whether the pixels of RGB rows in that model are to be compared with the key colours.
    bool comparesKeys(const Orvo::DataModel& model) const;

    std::unique_ptr<Orvo::FormatCodecPropertyInterface> found_;
    const Orvo::FormatCodecTransparency* property_;
    Orvo::TransparencyKind kind_;  ///< as the property first answers
    std::vector<Orvo::RgbaEntry> keys_;
    bool rowsHaveAlpha_;  ///< the codec has compared the keys with the samples itself, and delivers the result as alpha
};

/// A file's frame as a host is shown it, by a pipe or a bitmap alike: upright, with what the file says about
/// transparency applied.
struct ShownImage {
    std::unique_ptr<Orvo::Image> image;
    bool transparent;  ///< whether it is to be drawn with transparency
};

ShownImage openShownImage(Orvo::FileReadDescriptor& descriptor);
