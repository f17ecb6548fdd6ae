/*
 * Measures whether an image read in pieces matches the same image read in one go. It writes a
 * noise picture and registers a benchmark for each quality and zoom. Each one connects to the
 * file, reads the screen twice through readScreen, whole and in squares, and reports the share of
 * pixels that differ.
 */
#include "Seams.h"

#include <benchmark/benchmark.h>
#include <veltrane/Veltrane.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <ranges>
#include <stdexcept>
#include <string>
#include <vector>

#include "BareCodecs.h"

namespace bench {
namespace {

using namespace Veltrane;
using Orvo::Vector2i;

const Vector2i imageSize(2000, 1500);
const Vector2i screen(1024, 768);
const Vector2i corner(100, 60);  ///< where the screen starts in the drawing
// Cuts the screen into 4 columns and 3 rows, twelve reads.
constexpr int regionEdge = 256;

Picture drawNoise() {
    Picture noise{imageSize, std::size_t(3) * imageSize.x, {}};
    noise.bytes.resize(noise.rowBytes * imageSize.y);
    // The fixed seed gives the same noise in each run. Neighbouring pixels are unrelated, so even
    // a small shift in sampling changes the result.
    std::mt19937 dice(1);
    std::ranges::generate(noise.bytes, [&] { return std::uint8_t(dice()); });
    return noise;
}

/// The screen, in R, G, B, A pixels, read in squares of `edge` pixels.
std::vector<std::uint32_t> readScreen(ImagePipe& pipe, const Vector2i& target, Quality quality, int edge) {
    std::vector<std::uint32_t> pixels(std::size_t(screen.x) * screen.y);
    // Each read gets this same pointer, along with the screen's size and the piece's own left and
    // top.
    void* buffer = pixels.data();
    for (int top = 0; top < screen.y; top += edge) {
        for (int left = 0; left < screen.x; left += edge) {
            // Pieces at the right and bottom shrink to what is left of the screen: an edge of 1024
            // gives one read of 1024 x 768.
            const Vector2i size(std::min(edge, screen.x - left), std::min(edge, screen.y - top));
            if (pipe.read(target, -(corner.x + left), -(corner.y + top), size.x, size.y, quality, RgbaLayout, &buffer,
                          screen.x, screen.y, left, top, 0) != Success)
                throw std::runtime_error("a read failed");
        }
    }
    return pixels;
}

}  // namespace

void addSeams(const std::filesystem::path& path) {
    // Written now but read only when the jobs run, so the file has to stay until then.
    writePng(path, drawNoise());
    for (const Quality quality : {FastQuality, SmoothQuality}) {
        for (const double zoom : {0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0}) {
            std::array<char, 32> name{};
            std::snprintf(name.data(), name.size(), "seams-%s/%gx", quality == SmoothQuality ? "smooth" : "fast", zoom);
            // The job runs after this function has returned, so it captures path, quality and zoom
            // by value.
            benchmark::RegisterBenchmark(
                name.data(),
                [=](benchmark::State& state) {
                    ImagePipe* pipe = nullptr;
                    if (Connect(const_cast<char*>(path.c_str()), pipe) != Success)
                        throw std::runtime_error("cannot connect to " + path.string());
                    const Vector2i target(int(imageSize.x * zoom), int(imageSize.y * zoom));
                    std::int64_t differing = 0;
                    for ([[maybe_unused]] auto round : state) {
                        // The longer side as edge makes a single piece.
                        const auto whole = readScreen(*pipe, target, quality, std::max(screen.x, screen.y));
                        const auto pieced = readScreen(*pipe, target, quality, regionEdge);
                        differing = std::ranges::count_if(std::views::iota(std::size_t{0}, whole.size()),
                                                          [&](std::size_t i) { return whole[i] != pieced[i]; });
                    }
                    Disconnect(pipe);
                    // Of 786432 pixels, 196608 that differ in any channel would give 25.
                    state.counters = {{"differing_pct", 100.0 * double(differing) / double(screen.x * screen.y)}};
                })
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

}  // namespace bench
