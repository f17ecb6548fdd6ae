// Prints a 3000 x 2000 BMP of a Julia set, whose fine detail shows what scaling does.
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>

// Streams a header, then three bytes per pixel, whose colour comes from how fast repeated squaring
// escapes.
int main() {
    constexpr std::uint32_t width = 3000;
    constexpr std::uint32_t height = 2000;
    constexpr std::uint32_t headerBytes = 54;
    constexpr std::uint32_t onePlaneOf24Bits = 1 | 24 << 16;
    constexpr int mostSteps = 300;
    // With "BM", these 52 bytes make 54; rows need no padding, as 3 * 3000 is a multiple of 4.
    const std::uint32_t header[13] = {
        headerBytes + 3 * width * height, 0, headerBytes, 40, width, height, onePlaneOf24Bits};
    std::fputs("BM", stdout);
    std::fwrite(header, sizeof header, 1, stdout);

    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            std::complex z((x - width / 2.0) / 930, (y - height / 2.0) / 930);
            int steps = 0;
            for (; steps < mostSteps && std::norm(z) < 256; ++steps) z = z * z + std::complex(-0.8, 0.156);
            // One more squaring adds about 1 to the log2, cancelling the extra step, so no bands
            // show.
            const double depth = steps < mostSteps ? std::sqrt(steps + 3 - std::log2(std::log(std::norm(z)))) : 0;
            // Blue, green, red, each within 8 to 248; depth 0 gives 8, 36, 95.
            for (const double phase : {0.0, 0.7, 1.3})
                std::putchar(static_cast<int>(128 - 120 * std::cos(0.55 * depth - phase)));
        }
}
