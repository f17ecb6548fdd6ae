/*
 * Draws the test pictures by calculation, with fixed seeds, so that one build draws the same
 * picture for the same size each time. A photograph is the sum of several Octave grids around
 * mid-gray, and a scan is thresholded from the photograph's red levels.
 */
#include "Pictures.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace bench {
namespace {

/// Random levels on a grid, with straight slopes between them.
class Octave {
public:
    // Two extra points give the last pixel's cell a right and a lower neighbour. levels_ is sized
    // from stride_, so stride_ must stay declared before it.
    Octave(const Orvo::Vector2i& size, int cell, float strength)
        : cell_(cell), stride_(3 * (size.x / cell + 2)), levels_(std::size_t(stride_) * (size.y / cell + 2)) {
        std::mt19937 dice(cell);
        std::uniform_real_distribution level(-strength, strength);
        std::ranges::generate(levels_, [&] { return level(dice); });
    }

    void addTo(std::vector<float>& row, int y) const {
        const float* upper = &levels_[std::size_t(y / cell_) * stride_];
        const auto between = [this](float from, float to, int at) {
            return from + (to - from) * float(at % cell_) / float(cell_);
        };
        for (int i = 0; i < std::ssize(row); ++i) {
            // The same channel at the cell's upper left: with cells of 4, i = 20 is pixel 6,
            // channel 2, so offset 5.
            const float* corner = upper + i / 3 / cell_ * 3 + i % 3;
            row[i] +=
                between(between(corner[0], corner[stride_], y), between(corner[3], corner[stride_ + 3], y), i / 3);
        }
    }

private:
    int cell_;
    int stride_;
    std::vector<float> levels_;
};

}  // namespace

Picture drawPhoto(const Orvo::Vector2i& size) {
    const Octave octaves[] = {{size, 500, 90}, {size, 100, 40}, {size, 20, 20}, {size, 4, 10}, {size, 2, 4}};
    Picture photo{size, std::size_t(3) * size.x, {}};
    std::vector<float> row(photo.rowBytes);
    for (int y = 0; y < size.y; ++y) {
        std::ranges::fill(row, 128);
        for (const Octave& octave : octaves) octave.addTo(row, y);
        // The strengths add up to 164, so sums can leave the range of a byte.
        for (const float level : row) photo.bytes.push_back(std::uint8_t(std::clamp(level, 0.0F, 255.0F)));
    }
    return photo;
}

Picture drawScan(const Picture& photo, const Orvo::Vector2i& size) {
    Picture scan{size, std::size_t(size.x + 7) / 8, {}};
    scan.bytes.resize(scan.rowBytes * size.y);
    // Levels 0 to 7 above each multiple of 64 stay black: 130 leaves 2, a line; 100 leaves 36,
    // white.
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            if (photo.row(y / 3 % photo.size.y)[3 * (x / 3 % photo.size.x)] % 64 >= 8)
                scan.bytes[y * scan.rowBytes + x / 8] |= 0x80 >> x % 8;
    return scan;
}

}  // namespace bench
