/*
 * Resamples rows along one axis as weighted sums of input pixels. Across a row, the weights for
 * each output column are computed once in the constructor; down the image, they are computed for
 * each output row as it comes up. Both directions have a fast path for few taps, which uses the
 * packed row routines, and a plain 64-bit sum for kernels whose span exceeds maxPackedTaps. The
 * vertical one depends on output rows being asked for in ascending order, because input rows
 * cannot be read again.
 */
#include "core/filters/AxisResamplers.h"

#include <algorithm>

#include "core/RowRoutines.h"
#include "core/model/Opacity.h"

namespace Orvo {
namespace {

constexpr int rgbaBytes = 4;

int bytesPerPixel(const DataModel& model) {
    return model.bitsPerPixel() / 8;
}

int countWanted(const std::vector<int>& wanted, int all) {
    return wanted.empty() ? all : static_cast<int>(wanted.size());
}

}  // namespace

XResampler::XResampler(RowProviderInterface* input, const DataModel& model, int targetWidth, ResamplerKind kind,
                       const std::vector<int>& columns)
    : GeometryFilter(input, model) {
    const Vector2i sourceSize = this->input()->size();
    init({countWanted(columns, targetWidth), sourceSize.y});

    const auto kernel = createResampler(kind);
    const double scale = static_cast<double>(targetWidth) / sourceSize.x;
    std::vector<Contributions> pixels(size().x);
    // The scale comes from the full target width even when columns are listed, so a listed column
    // gets the same weights as it would in the whole row.
    for (int x = 0; x < size().x; ++x)
        kernel->buildContributions(scale, sourceSize.x, columns.empty() ? x : columns[x], pixels[x]);
    if (kernel->span(scale, sourceSize.x) <= maxPackedTaps)
        taps_ = ColumnTaps(pixels, bytesPerPixel(model));
    else
        longTaps_ = std::move(pixels);
    // The extra bytes lie behind the row proper: makeRow() wraps only rowBytes() of the buffer for
    // reading.
    source_.resize(static_cast<std::size_t>(this->input()->rowBytes()) + taps_.overrun());
}

void XResampler::sumLongTaps(std::uint8_t* target) const {
    const int channels = bytesPerPixel(dataModel());
    for (const Contributions& pixel : longTaps_) {
        for (int channel = 0; channel < channels; ++channel) {
            // Channels are interleaved: with 4 channels, first = 10 and channel 2, the taps are
            // bytes 42, 46, 50 and so on.
            const std::uint8_t* first = &source_[pixel.first * channels + channel];
            std::int64_t sum = 0;
            for (int tap = 0; tap < pixel.count(); ++tap) sum += pixel.weights[tap] * first[tap * channels];
            *target++ = Contributions::levelOf(sum);
        }
    }
}

void XResampler::makeRow(int y, DataBuffer& row) {
    StaticBuffer source(source_.data(), input()->rowBytes());
    readInputRow(y, source);
    if (!longTaps_.empty()) {
        sumLongTaps(row.data());
        if (hasIdleAlpha(dataModel())) makeOpaque(row.data(), size().x);
    } else if (bytesPerPixel(dataModel()) == rgbaBytes) {
        rowRoutines().resampleRgba(row.data(), source_.data(), taps_, hasIdleAlpha(dataModel()));
    } else {
        rowRoutines().resampleGray(row.data(), source_.data(), taps_);
    }
}

YResampler::YResampler(RowProviderInterface* input, const DataModel& model, int targetHeight, ResamplerKind kind,
                       std::vector<int> rows)
    : GeometryFilter(input, model), kernel_(createResampler(kind)), rows_(std::move(rows)) {
    const Vector2i sourceSize = this->input()->size();
    init({sourceSize.x, countWanted(rows_, targetHeight)});
    scale_ = static_cast<double>(targetHeight) / sourceSize.y;
    // Counted in pieces, not bytes. The division rounds down, so one extra piece takes the
    // remainder of the row and the other is spare room behind it.
    windowStride_ = rowBytes() / sizeof(RowTaps::Piece) + 2;
    pixelBytes_ = sourceSize.x * bytesPerPixel(model);

    const int span = kernel_->span(scale_, sourceSize.y);
    accumulates_ = span > maxPackedTaps;
    windowRows_ = accumulates_ ? 1 : span;
    window_.resize(windowRows_ * windowStride_);
}

void YResampler::contributionsOf(int y, Contributions& out) const {
    kernel_->buildContributions(scale_, input()->size().y, rows_.empty() ? y : rows_[y], out);
}

void YResampler::readIntoWindow(int inputY) {
    StaticBuffer slot(windowRow(inputY), rowBytes());
    readInputRow(inputY, slot);
}

void YResampler::mixWindow(int y, std::uint8_t* target) {
    contributionsOf(y, contributions_);
    const int last = contributions_.last();
    // Rows read for earlier output are still in the ring, and rows too old to fit are skipped.
    // With 4 slots, last = 9 and next input row 3, it reads 6 to 9 into slots 2, 3, 0 and 1.
    for (int inputY = std::max(nextInputRow(), last - windowRows_ + 1); inputY <= last; ++inputY)
        readIntoWindow(inputY);

    taps_.clear();
    for (int tap = 0; tap < contributions_.count(); ++tap)
        if (const std::int64_t weight = contributions_.weights[tap])
            taps_.add(windowRow(contributions_.first + tap), weight);
    rowRoutines().mixRows(target, taps_, pixelBytes_, hasIdleAlpha(dataModel()));
}

void YResampler::accumulate(int y, std::uint8_t* target) {
    // The pending rows are those just before `nextPending_`; the ones that are done or were skipped are dropped.
    while (!pending_.empty() && nextPending_ - std::ssize(pending_) < y) pending_.pop_front();
    nextPending_ = std::max(nextPending_, y);
    const auto admitNext = [this] {
        PendingRow& row = pending_.emplace_back();
        contributionsOf(nextPending_++, row.contributions);
        row.sums.resize(pixelBytes_);
    };
    if (pending_.empty()) admitNext();

    // This reference outlives the admissions below, since adding at the end of a deque leaves
    // references to its elements valid.
    const Contributions& wanted = pending_.front().contributions;
    for (int inputY = std::max(nextInputRow(), wanted.first); inputY <= wanted.last(); ++inputY) {
        while (nextPending_ < size().y && pending_.back().contributions.first <= inputY) admitNext();
        readIntoWindow(inputY);
        const std::uint8_t* source = windowRow(inputY);
        for (auto& [contributions, sums] : pending_) {
            if (inputY < contributions.first || inputY > contributions.last()) continue;
            const std::int64_t weight = contributions.weights[inputY - contributions.first];
            for (std::size_t i = 0; i < sums.size(); ++i) sums[i] += weight * source[i];
        }
    }
    // The front row is complete here, even if the loop had nothing to read because earlier calls
    // had already added all its input rows.
    std::ranges::transform(pending_.front().sums, target, Contributions::levelOf);
    if (hasIdleAlpha(dataModel())) makeOpaque(target, size().x);
}

void YResampler::makeRow(int y, DataBuffer& row) {
    accumulates_ ? accumulate(y, row.data()) : mixWindow(y, row.data());
}

}  // namespace Orvo
