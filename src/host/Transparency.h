#pragma once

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

/// Carries what the file says about transparency into the image's model or pixels. Answers whether the image is to
/// be drawn with transparency.
bool applyTransparencyProperty(Orvo::FileReadDescriptor& descriptor, Orvo::Image& image);

/// A file's frame as a host is shown it, by a pipe or a bitmap alike: upright, with what the file says about
/// transparency applied.
struct ShownImage {
    std::unique_ptr<Orvo::Image> image;
    bool transparent;  ///< whether it is to be drawn with transparency
};

ShownImage openShownImage(Orvo::FileReadDescriptor& descriptor);
