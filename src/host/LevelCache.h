#pragma once

#include <array>
#include <memory>

#include "core/image/Image.h"

/// A connected image and the copies of it that make views cheap: level k is the image reduced by 2^k, made when it
/// is first asked for.
class LevelCache {
public:
    static constexpr int deepestLevel = 5;

    explicit LevelCache(std::unique_ptr<Orvo::Image> source);
    ~LevelCache();

    const Orvo::Image& source() const { return *source_; }
    /// The value of a bitonal image that transparency applies to: 0, unless the file has named only 1 and the host
    /// has not chosen a background since.
    int transparentIndex() const { return transparentIndex_; }
    /// From now on transparency applies to the 0 of a bitonal image, as it does to the background that the host
    /// has chosen.
    void followHostsBackground() { transparentIndex_ = 0; }

    /// Drops the copies if they were made under other conditions, so that a view never shows a past setting.
    void prepareFor(bool transparent, Orvo::RgbaEntry background);
    Orvo::Image& level(int index);
    /// The smallest level that is not smaller than a drawing of that size.
    int levelFor(const Orvo::Vector2i& targetSize) const;

private:
    struct Conditions {
        bool operator==(const Conditions&) const = default;

        bool transparent = false;
        int transparentIndex = 0;
        /// Whether level 0 is a copy whose transparent pixels have this background.
        bool flattened = false;
        Orvo::RgbaEntry background;
    };

    void dropCopies();

    std::unique_ptr<Orvo::Image> source_;
    std::array<std::unique_ptr<Orvo::Image>, deepestLevel + 1> copies_;
    Conditions conditions_;
    int transparentIndex_;
};
