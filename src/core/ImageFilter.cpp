/*
 * Forms the common base of filters that pull rows from one or more inputs and pass them on. Inputs
 * are owned by the filter and converted on entry where a color model is asked for; init() then
 * fixes the output size and model once, and size(), dataModel() and rowBytes() throw until it has
 * been called. Runs, skipping and pixel value mapping are forwarded to the inputs, so a chain of
 * filters answers through its members.
 */
#include "core/ImageFilter.h"

#include <orvo/ColorModels.h>
#include <orvo/Exceptions.h>

#include <algorithm>

namespace Orvo {
namespace {

const ColorModelInterface* colorFaceOf(const DataModel& model) {
    return dynamic_cast<const ColorModelInterface*>(&model);
}

}  // namespace

bool canFit(const DataModel& from, const DataModel& to) {
    if (to == from) return true;
    const ColorModelInterface* source = colorFaceOf(from);
    const ColorModelInterface* target = colorFaceOf(to);
    // One side that knows the conversion is enough. Models without a color face fit nothing but
    // their equals.
    return source && target && (source->canConvertTo(*target) || target->canConvertFrom(*source));
}

Rows fitToModel(Rows rows, const DataModel& model) {
    const ColorModelInterface* source = colorFaceOf(rows->dataModel());
    const ColorModelInterface* target = colorFaceOf(model);
    // Rows that need no conversion, or cannot get one, come back untouched, so callers test
    // canFit() beforehand.
    if (model == rows->dataModel() || !source || !target) return rows;
    // The source knows its own alphas best, so it is asked first.
    if (source->canConvertTo(*target)) return Rows(source->convertTo(*target, rows.release()));
    return Rows(target->convertFrom(*source, rows.release()));
}

PixelValue mappedThrough(const RowProviderInterface& rows, PixelValue value) {
    // Rows that do not come from a filter leave the value as it is.
    if (const auto* filter = dynamic_cast<const ImageFilter*>(&rows)) filter->mapValue(value);
    return value;
}

ImageFilter::ImageFilter(RowProviderInterface* input) {
    if (input) append(Rows(input));
}

ImageFilter::ImageFilter(RowProviderInterface* input, const DataModel& model) {
    // Ownership is taken before the test, so an input that does not fit is deleted and the filter
    // is left without inputs.
    Rows rows(input);
    if (rows && canFit(rows->dataModel(), model)) append(fitToModel(std::move(rows), model));
}

void ImageFilter::append(Rows input) {
    inputs_.push_back(std::move(input));
    // The first input alone decides how rows are skipped. The pointer refers to the provider
    // itself, so it stays good when the vector grows.
    skipper_ = dynamic_cast<RowSkipper*>(inputs_.front().get());
}

bool ImageFilter::addInput(RowProviderInterface*& input, const DataModel& model) {
    if (!input || !canFit(input->dataModel(), model)) return false;
    // The caller's pointer is cleared as ownership passes, so it does not dangle if the conversion
    // throws. When false is returned above, the input is still the caller's.
    append(fitToModel(Rows(std::exchange(input, nullptr)), model));
    // The caller gets back the rows as the filter holds them, perhaps wrapped in a converter, to
    // look at but not to delete.
    input = inputs_.back().get();
    return true;
}

bool ImageFilter::addInput(RowProviderInterface*& input) {
    // Before init() an input enters in its own model; afterwards it has to fit the output model.
    return input && addInput(input, outputModel_ ? *outputModel_ : input->dataModel());
}

void ImageFilter::init(const Vector2i& size) {
    // Several inputs may differ in model, so none can be picked as the output's by default.
    if (!outputModel_ && inputs_.size() > 1)
        fail<ImageFilterException>("Too many connected inputs", ImageFilterException::TooManyInputs);
    init(size, outputModel_ ? *outputModel_ : input()->dataModel());
}

void ImageFilter::init(const Vector2i& size, const DataModel& model) {
    if (outputModel_)
        fail<ImageFilterException>("Init has already been called", ImageFilterException::AlreadyInitialized);
    // The filter keeps a clone, so the model passed in may go away afterwards.
    outputModel_.reset(model.clone());
    outputSize_ = size;
}

RowProviderInterface* ImageFilter::input(int index) const {
    if (inputs_.empty()) fail<ImageFilterException>("No valid inputs", ImageFilterException::NoValidInputs);
    // `index` is not checked against the count; the caller has to stay within it.
    return inputs_[index].get();
}

void ImageFilter::requireInitialized() const {
    if (!outputModel_) fail<ImageFilterException>("Init has not been called", ImageFilterException::NotInitialized);
}

Vector2i ImageFilter::size() const {
    requireInitialized();
    return outputSize_;
}

const DataModel& ImageFilter::dataModel() const {
    requireInitialized();
    return *outputModel_;
}

int ImageFilter::rowBytes() const {
    return computeRowBytes(size().x, dataModel().dataType());
}

bool ImageFilter::hasRuns() const {
    // Runs of several inputs need not coincide, so they are forwarded for a single input, and
    // otherwise the image counts as one run.
    return inputs_.size() == 1 && input()->hasRuns();
}

bool ImageFilter::nextRun(int& start, int& length) {
    return hasRuns() ? input()->nextRun(start, length) : RowProviderInterface::nextRun(start, length);
}

void ImageFilter::resetRuns() {
    if (hasRuns()) input()->resetRuns();
}

int ImageFilter::runCount() const {
    return hasRuns() ? input()->runCount() : 1;
}

bool ImageFilter::isValid() const {
    return outputModel_ && !inputs_.empty() && std::ranges::all_of(inputs_, &RowProviderInterface::isValid);
}

void ImageFilter::mapValue(PixelValue& value) const {
    // The value follows the first input that is itself a filter, and the search ends there.
    for (const Rows& rows : inputs_)
        if (const auto* filter = dynamic_cast<const ImageFilter*>(rows.get())) return filter->mapValue(value);
}

DataBuffer& ImageFilter::inputRow() {
    // An input need not set the padding of its rows, and a filter that takes the row whole, or the last byte of its
    // bits, must not pass on what the buffer held before.
    if (!inputRow_.data()) inputRow_.resize(input()->rowBytes());
    return inputRow_;
}

// Moves the first input alone. Without a skipper, rows are read into the scratch buffer and
// dropped, so that the input still advances by `count`.
void ImageFilter::skipInputRows(int count) {
    for (int i = 0; i < count; ++i) {
        if (skipper_)
            skipper_->skipRow();
        else
            input()->readRow(inputRow());
    }
}

bool InPlaceFilter::readRow(DataBuffer& row) {
    const bool delivered = input()->readRow(row);
    // The row is changed within the caller's buffer, over the output width, so init() must have
    // been called.
    changeRow(row.data(), size().x);
    return delivered;
}

}  // namespace Orvo
