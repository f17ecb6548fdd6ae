// The input picks a small image, and then a series of calls of its pipe with all their arguments.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>

#include "Support.h"

namespace Orvo::fuzz {
namespace {

using namespace Veltrane;

// Connects to one of thirty small PNG images and makes up to eight calls on its pipe, each a read
// or a change of colour, with arguments drawn from the fuzzer's bytes. The images are written on
// the first run and used again by later ones. One pipe serves all calls of a run, so a read can
// follow colour changes made before it. Each call checks its own result: read() compares the
// memory in and around the buffer, and changeColor() asks for the colour it has just set.
constexpr int mostCalls = 8;
// 65536 pixels: a buffer of 256 x 256 is still tried, one of 257 x 256 is not.
constexpr std::int64_t mostBufferPixels = 1 << 16;
// Put both before and after the buffer, so that a write past either end shows.
constexpr std::size_t guardBytes = 64;
constexpr std::uint8_t untouched = 0xA5;

/// Each colour kind at three sizes, with and without transparency.
std::vector<std::string> writeImages() {
    using enum ColorKind;
    std::vector<std::string> paths;
    for (const Depth& depth : {Depth{Bitonal, 1}, {Gray, 8}, {Palette, 8}, {Rgb, 24}, {Rgb, 32}}) {
        for (const Vector2i& size : {Vector2i(1, 1), Vector2i(37, 21), Vector2i(300, 3)}) {
            for (const Settings& settings : {Settings(), transparencyFor(depth)}) {
                // The count of paths so far makes each name unique, from 0.png to 29.png.
                paths.push_back(scratchPath(std::to_string(paths.size()) + ".png"));
                require(writeImage(paths.back(), "PNG", depth, size, settings), "the image can be written");
            }
        }
    }
    return paths;
}

/// Mostly a number that makes sense, but also any other, and often one at an end of the range.
int number(FuzzedDataProvider& input, int least, int most) {
    // Twelve of the sixteen cases stay within least and most. The two ends of the range are
    // approached by a byte, at most 255, so neither sum can overflow. Once the input is used up,
    // the provider gives 0 here and then least.
    switch (input.ConsumeIntegral<std::uint8_t>() % 16) {
        case 12: return input.ConsumeIntegral<std::int16_t>();
        case 13: return input.ConsumeIntegral<int>();
        case 14: return INT_MAX - input.ConsumeIntegral<std::uint8_t>();
        case 15: return INT_MIN + input.ConsumeIntegral<std::uint8_t>();
        default: return input.ConsumeIntegralInRange(least, most);
    }
}

Vector2i pair(FuzzedDataProvider& input, int least, int most) {
    // Braces fix the order of evaluation, so x is drawn before y and an input replays the same way
    // with each compiler.
    return {number(input, least, most), number(input, least, most)};
}

void read(ImagePipe& pipe, FuzzedDataProvider& input) {
    const Vector2i target = input.ConsumeBool() ? pipe.size() : pair(input, 0, 255);
    const Vector2i offset = input.ConsumeBool() ? Vector2i() : pair(input, -40, 40);
    const Vector2i region = input.ConsumeBool() ? target : pair(input, 0, 80);
    const Vector2i canvas = input.ConsumeBool() ? Vector2i() : pair(input, 60, 120);
    const Vector2i paste = input.ConsumeBool() ? Vector2i() : pair(input, 0, 20);
    const int quality = number(input, FastQuality, SmoothQuality);
    const int layout = number(input, BitonalLayout, BgraLayout);
    const int flags = number(input, 0, 1);

    // A host must bring the buffer that it names. Where that makes no sense, nothing may be written.
    const bool hasCanvas = (layout == RgbaLayout || layout == BgraLayout) && canvas != Vector2i();
    // The canvas sets the size of the buffer only for the two four-channel layouts, and only if it
    // is not 0 x 0; otherwise the region does.
    const Vector2i named = hasCanvas ? canvas : region;
    // A negative side counts as 0, which keeps the size of the allocation sensible while the pipe
    // still gets the raw number.
    const Vector2i size(std::max(named.x, 0), std::max(named.y, 0));
    // In 64 bits even INT_MAX x INT_MAX fits.
    if (std::int64_t{size.x} * size.y > mostBufferPixels) return;
    const Bytes before(guardBytes + bufferBytes(layout, size) + guardBytes, untouched);
    Bytes memory = before;
    void* buffer = &memory[guardBytes];

    const long status = pipe.read(target, offset.x, offset.y, region.x, region.y, quality, layout, &buffer, canvas.x,
                                  canvas.y, paste.x, paste.y, flags);
    // After a refusal all of the memory must match, guards included. After a success only the
    // guards can be compared, which the next check does.
    require(status == Success || (status == Failure && memory == before), "a refused read leaves the buffer untouched");
    require(std::equal(memory.begin(), memory.begin() + guardBytes, before.begin()) &&
                std::equal(memory.end() - guardBytes, memory.end(), before.begin()),
            "a read stays inside its buffer");
}

void changeColor(ImagePipe& pipe, FuzzedDataProvider& input) {
    Bytes color = input.ConsumeBytes<std::uint8_t>(4);
    // Near its end the input may give fewer than four bytes; the rest become 0.
    color.resize(4);
    if (input.ConsumeBool()) return pipe.setBackgroundColor(color.data());
    const int which = number(input, BackgroundColor, ForegroundColor);
    Bytes kept(4);
    const long status = pipe.setColor(which, color.data());
    // getColor() must agree with setColor() on the status, also for a number that names no colour.
    // It runs first in the condition, so kept is filled before it is compared.
    require(pipe.getColor(which, kept.data()) == status && (status != Success || kept == color), "a colour is kept");
}

void run(FuzzedDataProvider input) {
    // Not const, because connect() is given the mutable characters of a path.
    static std::vector<std::string> paths = writeImages();
    const Pipe pipe = connect(paths[input.ConsumeIntegralInRange<std::size_t>(0, paths.size() - 1)].data());
    require(pipe != nullptr, "a sound image connects");
    for (int call = 0; call < mostCalls && input.remaining_bytes() > 0; ++call)
        input.ConsumeIntegral<std::uint8_t>() % 4 == 0 ? changeColor(*pipe, input) : read(*pipe, input);
}

}  // namespace
}  // namespace Orvo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Orvo::fuzz::run({data, size});
    return 0;
}
