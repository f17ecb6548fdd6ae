/*
 * Tests the rules for setting up an image filter and connecting inputs to it, with a filter that
 * hands its input's rows through unchanged so that the base class's own work stays visible.
 */
#include "core/ImageFilter.h"
#include "support/Images.h"

namespace Orvo::test {
namespace {

class BareFilter final : public ImageFilter {
public:
    bool readRow(DataBuffer& row) override { return input()->readRow(row); }
    int rowsRemaining() const override { return input()->rowsRemaining(); }
};

RowProviderInterface* grayRows() {
    return rowsOf(rowOf(8, {5, 6}), RgbGrayModel());
}

TEST(ImageFilter, GuardsItsInitialisation) {
    using Exception = ImageFilterException;
    BareFilter filter;
    EXPECT_TRUE(throws<Exception>(
        Exception::NotInitialized, [&] { filter.rowBytes(); }, "Init has not been called"));
    EXPECT_TRUE(throws<Exception>(
        Exception::NoValidInputs,
        [&] {
            filter.init({2, 1});
        },
        "No valid inputs"));
    for (int count = 0; count < 2; ++count) {
        RowProviderInterface* input = grayRows();
        filter.addInput(input);
    }
    EXPECT_TRUE(throws<Exception>(
        Exception::TooManyInputs,
        [&] {
            filter.init({2, 1});
        },
        "Too many connected inputs"));
    EXPECT_FALSE(filter.isValid());
    // The failed attempts left the filter uninitialised, so init() can still be called. Given a
    // data model, it accepts the two inputs it refused before.
    filter.init({2, 1}, RgbGrayModel());
    EXPECT_TRUE(filter.isValid());
    EXPECT_TRUE(throws<Exception>(
        Exception::AlreadyInitialized,
        [&] {
            filter.init({2, 1});
        },
        "Init has already been called"));
}

TEST(ImageFilter, FitsAnInputOrLeavesItWithTheCaller) {
    auto* filter = new BareFilter;
    filter->init({2, 1}, RgbModel());
    const auto plain = own(rowsOf(rowOf(8, {5, 6}), DataModel(DataType::Bits8, 8)));
    RowProviderInterface* input = plain.get();
    // On refusal the pointer is unchanged and the rows still belong to plain.
    EXPECT_FALSE(filter->addInput(input));
    EXPECT_EQ(input, plain.get());

    input = grayRows();
    EXPECT_TRUE(filter->addInput(input));
    // On success the pointer names the provider now in use. BareFilter converts nothing, so gray 5
    // must become rgba(5, 5, 5) on the way in.
    EXPECT_EQ(input, filter->input());
    EXPECT_EQ(drain(filter), rowOf(32, {rgba(5, 5, 5), rgba(6, 6, 6)}));
}

}  // namespace
}  // namespace Orvo::test
