#pragma once

#include <orvo/ColorModels.h>

#include <deque>
#include <memory>
#include <vector>

#include "core/PackedTaps.h"
#include "core/filters/GeometryFilter.h"
#include "core/filters/Resampler.h"

namespace Orvo {

/// Changes the width of gray or RGB rows with a kernel. Of RGB rows with 24 bits in use, alpha becomes 255.
class XResampler : public GeometryFilter {
protected:
    /// Delivers only the listed `columns` of the target width, or with an empty list all of them.
    XResampler(RowProviderInterface* input, const DataModel& model, int targetWidth, ResamplerKind kind,
               const std::vector<int>& columns);

private:
    void makeRow(int y, DataBuffer& row) override;
    void sumLongTaps(std::uint8_t* target) const;

    ColumnTaps taps_;
    std::vector<Contributions> longTaps_;  ///< in place of `taps_` when there are too many to pack
    std::vector<std::uint8_t> source_;
};

/// Changes the number of gray or RGB rows with a kernel. It reads each input row at most once.
class YResampler : public GeometryFilter {
protected:
    /// Delivers only the listed `rows` of the target height, which must ascend, or with an empty list all of them.
    YResampler(RowProviderInterface* input, const DataModel& model, int targetHeight, ResamplerKind kind,
               std::vector<int> rows);

private:
    /// An output row that has begun to receive its input rows.
    struct PendingRow {
        Contributions contributions;
        std::vector<std::int64_t> sums;
    };

    void makeRow(int y, DataBuffer& row) override;
    void mixWindow(int y, std::uint8_t* target);
    void accumulate(int y, std::uint8_t* target);
    void contributionsOf(int y, Contributions& out) const;
    void readIntoWindow(int inputY);
    std::uint8_t* windowRow(int inputY) {
        return reinterpret_cast<std::uint8_t*>(&window_[inputY % windowRows_ * windowStride_]);
    }

    std::unique_ptr<Resampler> kernel_;
    std::vector<int> rows_;
    double scale_;
    int pixelBytes_;  ///< of a whole row, without its padding

    /// The latest input rows, in a ring. A strong reduction would need thousands of them: there the ring has just one
    /// row, which is added to the few output rows that it counts for.
    std::vector<RowTaps::Piece> window_;
    std::size_t windowStride_;
    int windowRows_;
    bool accumulates_;
    Contributions contributions_;
    RowTaps taps_;
    std::deque<PendingRow> pending_;
    int nextPending_ = 0;
};

/// A resampler whose input is first fitted to `Model`. Throws ImageFilterException when it cannot be.
template <class Axis, class Model>
class ResamplerFor final : public Axis {
public:
    ResamplerFor(RowProviderInterface* input, int targetCount, ResamplerKind kind, std::vector<int> wanted = {})
        : Axis(input, Model(), targetCount, kind, std::move(wanted)) {}
};

using GrayXResampler = ResamplerFor<XResampler, RgbGrayModel>;
using GrayYResampler = ResamplerFor<YResampler, RgbGrayModel>;
using RgbXResampler = ResamplerFor<XResampler, RgbModel>;
using RgbYResampler = ResamplerFor<YResampler, RgbModel>;

}  // namespace Orvo
