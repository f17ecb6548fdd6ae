#pragma once

#include <cmath>
#include <numbers>
#include <optional>

#include "codecs/correlation/CorrelationSet.h"
#include "support/Support.h"

namespace Orvo::test {

/// The values that a correlation should have.
struct Place {
    Vector2d origin;
    Vector2d pixelSize{1, 1};
    double rotation = 0;
    Vector2d unitScale{1, 1};
};

/// No place stands for an invalid correlation.
inline void expectPlace(const FormatCodecCorrelation& correlation, const std::optional<Place>& place) {
    ASSERT_EQ(correlation.isValid(), place.has_value());
    if (!place) return;
    constexpr double tolerance = 1e-9;
    double rotation = 0;
    correlation.getRotation(rotation);
    EXPECT_NEAR(correlation.getOrigin().x, place->origin.x, tolerance);
    EXPECT_NEAR(correlation.getOrigin().y, place->origin.y, tolerance);
    EXPECT_NEAR(correlation.getPixelSize().x, place->pixelSize.x, tolerance);
    EXPECT_NEAR(correlation.getPixelSize().y, place->pixelSize.y, tolerance);
    // Angles a whole turn apart are the same: a rotation a little below 0 is read as one a little below 2 pi.
    EXPECT_NEAR(std::remainder(rotation - place->rotation, 2 * std::numbers::pi), 0, tolerance) << rotation;
    EXPECT_TRUE(correlation.getUnitScale() == place->unitScale);
}

/// Reads `contents` as the side file of an image of 10 rows and 20 columns.
template <class Correlation, class Contents>
Correlation readSideFile(const Contents& contents, const Vector2d& pixelSize = {1, 1},
                         CorrelationMode mode = CorrelationMode::Default) {
    const ScratchFolder folder;
    const FileSpecifier image = folder.file("map.tif");
    Correlation correlation(nullptr, &image, nullptr);
    FileSpecifier sideFile;
    correlation.getSideFile(sideFile);
    writeFile(sideFile.path().bytes(), contents);
    correlation.setImageSize(10, 20);
    correlation.setPixelSize(pixelSize);
    correlation.setMode(mode);
    correlation.readSideFile();
    return correlation;
}

}  // namespace Orvo::test
