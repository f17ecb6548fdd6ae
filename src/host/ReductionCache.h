#pragma once

#include <array>
#include <memory>

#include "core/image/Image.h"

/// A connected image and the copies of it that make views cheap: reduction k is the image reduced by 2^k, made when it
/// is first asked for.
class ReductionCache {
public:
    static constexpr int deepestReduction = 5;

    explicit ReductionCache(std::unique_ptr<Orvo::Image> source);
    ~ReductionCache();

    const Orvo::Image& source() const { return *source_; }

    /// Drops the copies if they were made under other conditions, so that a view never shows a past setting.
    /// `transparentValues` says which of a bitonal image's two values are transparent.
    void prepareFor(bool transparent, Orvo::RgbaEntry background, std::array<bool, 2> transparentValues);
    Orvo::Image& reduction(int index);
    /// The smallest reduction that is not smaller than a drawing of that size.
    int reductionFor(const Orvo::Vector2i& targetSize) const;

private:
    struct Conditions {
        bool operator==(const Conditions&) const = default;

        bool transparent = false;
        std::array<bool, 2> transparentValues{};
        /// Whether reduction 0 is a copy whose transparent pixels have this background.
        bool flattened = false;
        Orvo::RgbaEntry background;
    };

    void dropCopies();

    std::unique_ptr<Orvo::Image> source_;
    std::array<std::unique_ptr<Orvo::Image>, deepestReduction + 1> copies_;
    Conditions conditions_;
};
