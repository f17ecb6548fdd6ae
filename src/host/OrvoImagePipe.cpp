#include "host/OrvoImagePipe.h"

#include <orvo/ColorModels.h>

#include <algorithm>
#include <bit>

#include "core/Bytes.h"
#include "core/Failures.h"
#include "core/Limits.h"
#include "core/Session.h"
#include "core/filters/ImageTransform.h"
#include "host/OutputFilters.h"

using namespace Orvo;
using namespace Veltrane;
using OrvoFilters::ConvertGrayToPaletted;
using OrvoFilters::PromoteDataModel;

namespace {

/// A resampled bitonal image keeps its contrast: gray levels below rampStart are pure background, those from rampEnd
/// up pure foreground.
constexpr std::uint8_t rampStart = 10;
constexpr std::uint8_t rampEnd = 224;
constexpr int rampSteps = 256;

constexpr int clearFirstFlags = 0xFF;

bool isColor(int layout) {
    return layout == RgbaLayout || layout == BgraLayout;
}

RgbPaletteModel paletteOf(const std::array<RgbaEntry, 2>& colors) {
    return {static_cast<int>(colors.size()), std::bit_cast<std::array<std::uint32_t, 2>>(colors).data()};
}

/// Whether a bitonal image's 0 and its 1 are transparent, by what its file says: the 0, unless the file names only
/// the 1.
std::array<bool, 2> transparentValuesOf(const DataModel& model) {
    const auto* bitonal = dynamic_cast<const BitonalModel*>(&model);
    const bool one = bitonal && bitonal->alpha(1) == 0;
    return {!one || bitonal->alpha(0) == 0, one};
}

}  // namespace

OrvoImagePipe::OrvoImagePipe(TemporaryCopy copy, std::unique_ptr<Image> image, bool transparent)
    : copy_(std::move(copy)),
      reductions_(std::move(image)),
      background_{0, 0, 0, static_cast<std::uint8_t>(transparent ? 0 : 255)},
      transparent_(transparent) {
    // The colours of a bitonal image say which of its values are transparent, and so they start as the file has it.
    if (transparent && isBitonal()) {
        const auto [zero, one] = transparentValuesOf(reductions_.source()->dataModel());
        background_.a = zero ? 0 : 255;
        foreground_.a = one ? 0 : 255;
    }
}

long OrvoImagePipe::read(const Vector2i& targetSize, int offsetX, int offsetY, int regionWidth, int regionHeight,
                         int quality, int layout, void** buffer, int bufferWidth, int bufferHeight, int pasteX,
                         int pasteY, int flags) {
    const View view{targetSize, {offsetX, offsetY}, {regionWidth, regionHeight}, quality == SmoothQuality};
    Canvas canvas{
        static_cast<Layout>(layout), buffer ? *buffer : nullptr, view.regionSize, {}, (flags & clearFirstFlags) != 0};
    if (isColor(layout)) {
        if (bufferWidth != 0 || bufferHeight != 0) canvas.size = {bufferWidth, bufferHeight};
        canvas.pasteAt = {pasteX, pasteY};
    }
    if (!ORVOSession::instance() || !accepts(view, canvas)) return Failure;

    long status = Failure;
    attempt([&] {
        reductions_.prepareFor(transparent_, background_, transparentValues());
        Rows rows = rowsOf(view, layout != BitonalLayout && layout != IndexedLayout);
        if (!rows) return;
        deliver(std::move(rows), canvas);
        status = Success;
    });
    return status;
}

bool OrvoImagePipe::accepts(const View& view, const Canvas& canvas) const {
    // No image is larger than a frame may be, and a region that is would cost memory in proportion to its width.
    const auto fits = [](int start, int length, int limit) {
        return start >= 0 && length > 0 && length <= limits::frameSide && std::int64_t{start} + length <= limit;
    };
    const bool knownLayout = canvas.layout >= BitonalLayout && canvas.layout <= BgraLayout;
    return canvas.pixels && knownLayout && (canvas.layout != IndexedLayout || isBitonal()) &&
           fits(canvas.pasteAt.x, view.regionSize.x, canvas.size.x) &&
           fits(canvas.pasteAt.y, view.regionSize.y, canvas.size.y);
}

Rows OrvoImagePipe::rowsOf(const View& view, bool mayUseReduction) {
    const bool hasTarget = view.targetSize.x > 0 && view.targetSize.y > 0;
    if (view.regionSize == size() && view.offset == Vector2i() && (!hasTarget || view.targetSize == size()))
        return reductions_.reduction(0).readWhole();
    if (!hasTarget) return nullptr;

    Image& drawn = reductions_.reduction(mayUseReduction ? reductions_.reductionFor(view.targetSize) : 0);
    ImageTransform transform(&drawn, view.regionSize);
    // Beyond the drawing a transparent bitonal image shows a value that is transparent, 0 where it can.
    if (transparentValues() == std::array{false, true})
        transform.fill = drawn->dataModel().colorKind() == ColorKind::Bitonal
                             ? PixelValue::of(ValueType::BitonalIndex, std::uint8_t{1})
                             : PixelValue::of(ValueType::GrayLevel, std::uint8_t{255});
    transform.setFrame({view.offset.x - 0.5, view.offset.y - 0.5}, {view.targetSize.x, 0}, {0, view.targetSize.y});
    // A bitonal image is transparent through one of its two colours, which colorBitonal() gives to the gray levels that
    // resampling leaves. So those stay gray, inside the drawing and at its border alike, rather than turn RGB.
    transform.setPreserveTransparency(transparent_ && !isBitonal());
    return Rows(view.smooth ? transform.buildPipeline(ResamplerKind::Mitchell, true, false)
                            : transform.buildPipeline(ResamplerKind::NearestNeighbor, false, true));
}

std::array<bool, 2> OrvoImagePipe::transparentValues() const {
    return {background_.a == 0, isBitonal() && foreground_.a == 0};
}

std::array<RgbaEntry, 2> OrvoImagePipe::bitonalColors() const {
    return {background_, foreground_};
}

Rows OrvoImagePipe::colorBitonal(Rows rows) const {
    const auto colors = bitonalColors();
    switch (rows->dataModel().colorKind()) {
        case ColorKind::Bitonal: return chain<PromoteDataModel>(std::move(rows), paletteOf(colors));
        case ColorKind::Gray:
            return chain<ConvertGrayToPaletted>(std::move(rows), rampStart, rampEnd, &colors[0], &colors[1]);
        default:
            return chain<ApplyBitonalColorsToRgb>(std::move(rows), rampStart, rampEnd, &colors[0], &colors[1],
                                                  rampSteps, transparent_);
    }
}

Rows OrvoImagePipe::grayBitonal(Rows rows) const {
    if (rows->dataModel().colorKind() == ColorKind::Bitonal)
        rows = chain<PromoteDataModel>(std::move(rows), RgbGrayModel());
    const bool blackInk = foreground_.r == 0 && foreground_.g == 0 && foreground_.b == 0;
    return blackInk ? chain<InvertGray>(std::move(rows)) : std::move(rows);
}

void OrvoImagePipe::deliver(Rows rows, const Canvas& canvas) const {
    const auto pasteAs = [&](const DataModel& model) {
        Image(canvas.pixels, canvas.size, model)->paste(rows.release(), {}, false);
    };
    switch (canvas.layout) {
        case BitonalLayout:
            // Gray levels that have alphas are resampled as RGB, from which there is no direct way to bits.
            if (reductions_.source()->dataModel().colorKind() == ColorKind::Gray)
                rows = fitToModel(std::move(rows), RgbGrayModel());
            return pasteAs(BitonalModel());
        case GrayLayout:
            if (isBitonal()) rows = grayBitonal(std::move(rows));
            return pasteAs(RgbGrayModel());
        case IndexedLayout:
            rows = colorBitonal(fitToModel(std::move(rows), BitonalModel()));
            return pasteAs(paletteOf(bitonalColors()));
        default: return deliverInColor(isBitonal() ? colorBitonal(std::move(rows)) : std::move(rows), canvas);
    }
}

void OrvoImagePipe::deliverInColor(Rows rows, const Canvas& canvas) const {
    const RgbModel rgba(32);
    const bool swapped = canvas.layout == BgraLayout;
    const Image target(canvas.pixels, canvas.size, rgba);
    if (swapped) rows = chain<DataPipe>(std::move(rows));
    // Rows without a colour model are about to be refused, and that must leave the buffer as it is.
    if (transparent_ && canvas.clearFirst && canFit(rows->dataModel(), rgba)) {
        const auto [red, green, blue, alpha] = background_;
        target->setFillValue(
            PixelValue::of(ValueType::Rgba, RgbaEntry{swapped ? blue : red, green, swapped ? red : blue, 0}));
        target->clear();
    }
    target->paste(rows.release(), canvas.pasteAt, transparent_);
}

void OrvoImagePipe::setBackgroundColor(const unsigned char rgba[4]) {
    if (rgba) background_ = loadUnit<RgbaEntry>(rgba);
}

long OrvoImagePipe::setColor(int which, const unsigned char rgba[4]) {
    if (!rgba || (which != BackgroundColor && which != ForegroundColor)) return Failure;
    if (which == ForegroundColor) {
        foreground_ = loadUnit<RgbaEntry>(rgba);
    } else {
        setBackgroundColor(rgba);
    }
    // A bitonal image is transparent through whichever of its colours has alpha 0; other images through the
    // background's.
    if (which == BackgroundColor || isBitonal())
        transparent_ = std::ranges::any_of(transparentValues(), std::identity());
    return Success;
}

long OrvoImagePipe::getColor(int which, unsigned char rgba[4]) {
    if (!rgba || (which != BackgroundColor && which != ForegroundColor)) return Failure;
    storeUnit(rgba, 0, which == BackgroundColor ? background_ : foreground_);
    return Success;
}
