#pragma once

#include <orvo/RowIterator.h>

#include <memory>

#include "core/RowProvider.h"

namespace Orvo {

/// The rows of a codec's iterator as the first link of a chain.
class ReadRowProviderImp final : public RowProviderInterface {
public:
    /// Takes the iterator over and starts its pass.
    ReadRowProviderImp(RowIteratorInterface* iterator, const DataModel& model);
    ~ReadRowProviderImp() override;

    bool readRow(DataBuffer& row) override;
    int rowsRemaining() const override { return rowsLeft_; }
    Vector2i size() const override { return size_; }
    const DataModel& dataModel() const override { return *model_; }

private:
    std::unique_ptr<RowIteratorInterface> iterator_;
    std::unique_ptr<DataModel> model_;
    Vector2i size_;
    int rowsLeft_;
    bool opaque_;        ///< whether the alpha bytes are to be filled in
    RowBuffer longRow_;  ///< only for an iterator that asks for more room than a row takes
};

}  // namespace Orvo
