// The input lies beside an image as its world file, its ".tab" file and its ".res" file.

#include <orvo/Correlation.h>

#include <cmath>

#include "Support.h"

namespace Orvo::fuzz {
namespace {

void checkValues(const FormatCodecCorrelation& correlation) {
    // An invalid correlation promises nothing about its values, so they are not looked at.
    if (!correlation.isValid()) return;
    double rotation = 0;
    correlation.getRotation(rotation);
    const Vector3d origin = correlation.getOrigin();
    const Vector2d pixel = correlation.getPixelSize();
    const Vector2d scale = correlation.getUnitScale();
    for (const double value : {rotation, origin.x, origin.y, pixel.x, pixel.y, scale.x, scale.y})
        require(std::isfinite(value), "a valid correlation has finite values");
}

void run(std::span<const std::uint8_t> contents) {
    // Static, so the picture is written for the first input only; it does not depend on the input.
    static const bool written = writeImage(scratchPath("map.bmp"), "BMP", {ColorKind::Gray, 8}, {20, 10});
    require(written, "the image can be written");
    for (const char* name : {"map.bmw", "map.tab", "map.res"}) writeFile(scratchPath(name), contents);

    const auto reader = own(codecNamed("BMP").openForRead(FileSpecifier::onDisk(scratchPath("map.bmp"))));
    // The frame is deleted at the end of this statement, so the properties have to outlive it.
    const auto properties = own(own(reader->openFrame(0))->getProperties());
    for (const auto& property : properties->items()) {
        auto* correlation = dynamic_cast<FormatCodecExternalCorrelation*>(property.get());
        if (!correlation) continue;
        checkValues(*correlation);
        // The first check saw what opening the frame gave. The mode changes how a ".res" record is
        // read, so the file has to be read again before the second check.
        correlation->setMode(CorrelationMode::KeepQuarterTurns);
        correlation->readSideFile();
        checkValues(*correlation);
    }
}

}  // namespace
}  // namespace Orvo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Orvo::fuzz::run({data, size});
    return 0;
}
