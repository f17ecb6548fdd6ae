#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "core/Kernels.h"
#include "core/RowProvider.h"

namespace Orvo {

/// Confines a row or column splitter to the runs that a provider declares for the row just read.
class ClippedDraw final : public RowSplitter {
public:
    /// `reversed` says that `inner` counts from the row's end, while the runs never do.
    ClippedDraw(RowProviderInterface& rows, std::unique_ptr<RowSplitter> inner, bool reversed)
        : rows_(rows), inner_(std::move(inner)), reversed_(reversed) {}

    void setSource(const void* row, int width) override {
        inner_->setSource(row, width);
        runs_.clear();
        forEachRun(rows_, [&](int start, int length) {
            runs_.push_back(reversed_ ? Run{width - start - length, width - start} : Run{start, start + length});
        });
        if (reversed_) std::ranges::reverse(runs_);
    }

    void setTargetLayout(int stride, int column) override { inner_->setTargetLayout(stride, column); }

    void split(void* target, int targetIndex, int sourceIndex, int count) override {
        const int end = sourceIndex + count;
        auto run = std::ranges::upper_bound(runs_, sourceIndex, {}, &Run::end);
        for (; run != runs_.end() && run->start < end; ++run) {
            const int first = std::max(run->start, sourceIndex);
            inner_->split(target, targetIndex + first - sourceIndex, first, std::min(run->end, end) - first);
        }
    }

private:
    struct Run {
        int start;
        int end;
    };

    RowProviderInterface& rows_;
    std::unique_ptr<RowSplitter> inner_;
    bool reversed_;
    std::vector<Run> runs_;
};

}  // namespace Orvo
