#pragma once

#include <memory>
#include <vector>

#include "core/RowProvider.h"

namespace Orvo {

/// A link of a chain that has inputs. It owns them, so a chain is deleted from its last filter.
class ImageFilter : public RowProviderInterface {
public:
    /// These three throw ImageFilterException before init().
    Vector2i size() const override;
    const DataModel& dataModel() const override;
    int rowBytes() const override;

    /// The runs are those of the input when there is exactly one.
    bool hasRuns() const override;
    bool nextRun(int& start, int& length) override;
    void resetRuns() override;
    int runCount() const override;
    bool isValid() const override;

    /// Translates a fill or key value from the terms of the chain's source into those of this filter's rows.
    virtual void mapValue(PixelValue& value) const;

    /// Takes `input` over, behind a converter when its model is not `model`; the variable then names the converter.
    /// Answers false, and leaves the input with the caller, when there is no conversion.
    bool addInput(RowProviderInterface*& input, const DataModel& model);
    /// Before init() takes any input as it is; afterwards fits it to the filter's model.
    bool addInput(RowProviderInterface*& input);

    /// Fixes the size, and takes the model from the only input.
    void init(const Vector2i& size);
    void init(const Vector2i& size, const DataModel& model);

    RowProviderInterface* input(int index = 0) const;

protected:
    ImageFilter() = default;
    /// Takes `input` over. With a null one the filter has no input, and init() fails.
    explicit ImageFilter(RowProviderInterface* input);
    /// The same, fitted to `model`. An input that cannot be fitted is deleted.
    ImageFilter(RowProviderInterface* input, const DataModel& model);

    /// For a constructor whose base has already called init().
    void replaceModel(const DataModel& model) { outputModel_.reset(model.clone()); }
    /// Passes over rows of the first input, without reading them where it allows that.
    void skipInputRows(int count);
    /// A buffer for one row of the first input, all zero when it is made.
    DataBuffer& inputRow();

private:
    void append(Rows input);
    void requireInitialized() const;

    std::vector<Rows> inputs_;
    RowSkipper* skipper_ = nullptr;  ///< the first input, if it has that face
    std::unique_ptr<DataModel> outputModel_;
    Vector2i outputSize_;
    RowBuffer inputRow_;
};

/// A filter that makes each of its rows from one row of its input.
class RowFilter : public ImageFilter, public RowSkipper {
public:
    int rowsRemaining() const override { return input()->rowsRemaining(); }
    void skipRow() override { skipInputRows(1); }

protected:
    using ImageFilter::ImageFilter;
};

/// A filter that changes its input's rows where they lie.
class InPlaceFilter : public RowFilter {
public:
    bool readRow(DataBuffer& row) override;

protected:
    /// Both end the construction, with the input's size.
    explicit InPlaceFilter(RowProviderInterface* input) : RowFilter(input) { init(this->input()->size()); }
    InPlaceFilter(RowProviderInterface* input, const DataModel& inputModel) : RowFilter(input, inputModel) {
        init(this->input()->size());
    }

    virtual void changeRow(std::uint8_t* row, int width) = 0;
};

/// Whether rows of one model can be had in another.
bool canFit(const DataModel& from, const DataModel& to);

/// Puts the converter in front of `rows` that makes them fit `model`, if they need one and there is one.
Rows fitToModel(Rows rows, const DataModel& model);

/// `value`, given in the terms of a chain's source, in the terms of its last link.
PixelValue mappedThrough(const RowProviderInterface& rows, PixelValue value);

}  // namespace Orvo
