/*
 * Checks the value types behind codec properties without opening a file: ranged numbers,
 * transparency tables, exclusive choices, ordered sets and tagged texts. Each test builds its
 * objects directly, changes or copies them, and reads them back. Items that went into a container
 * come out as plain interfaces, so a cast recovers the concrete class and at the same time proves
 * that the copy kept it.
 */
#include <orvo/CompoundProperties.h>
#include <orvo/PropertySet.h>

#include <cmath>

#include "support/Support.h"

namespace Orvo::test {
namespace {

class Named : public Cloneable<Named, FormatCodecIntProperty> {
public:
    Named(const char* name, PropertyId id, int value) : Cloneable(0, 100, value) {
        setPropertyId(id);
        setTexts(AsciiStringBuffer(name), AsciiStringBuffer(""));
    }
};

// The cast is to a reference, so a copy that lost its class throws std::bad_cast and fails the
// test. The property must not be null.
int valueOf(const FormatCodecPropertyInterface* property) {
    return dynamic_cast<const Named&>(*property).getValue();
}

TEST(Properties, NumbersStayInTheirRange) {
    FormatCodecIntProperty integer(0, 100, 50);
    EXPECT_FALSE(integer.setValue(101) || integer.setValue(-1));
    EXPECT_EQ(integer.getValue(), 50);
    EXPECT_TRUE(integer.setValue(0) && integer.setValue(100));

    FormatCodecDoubleProperty real(1, 2, 1.5);
    EXPECT_TRUE(real.setValue(1) && real.setValue(2));
    // NaN compares false with both limits, so a check for "below 1 or above 2" alone would let it
    // in. The value stays 2, the last one accepted.
    EXPECT_FALSE(real.setValue(2.1) || real.setValue(std::nan("")));
    double value = 0;
    real.getValue(value);
    EXPECT_EQ(value, 2);
}

TEST(Properties, TransparencyHeedsOnlyTheOperationsOfItsKind) {
    const Bytes table = randomBytes(256);
    Bytes out(256);
    FormatCodecTransparency palette(TransparencyKind::PaletteAlpha);
    palette.setKeyColors(2, table.data());
    EXPECT_EQ(palette.getEntryCount(), 0);
    palette.setPaletteAlphaTable(table.data());
    EXPECT_EQ(palette.getEntryCount(), 256);
    EXPECT_FALSE(palette.getKeyColors(out.data()) || palette.getGrayAlphaTable(out.data()));
    EXPECT_TRUE(palette.getPaletteAlphaTable(out.data()));
    EXPECT_EQ(out, table);

    FormatCodecTransparency keys(TransparencyKind::KeyColors);
    EXPECT_FALSE(keys.getKeyColorTriplets(out.data()));
    keys.setKeyColors(2, Bytes{1, 2, 3, 4, 5, 6}.data());
    // The nines show that the call itself writes the zeros: each key takes four bytes, its three
    // colors and a zero.
    out.assign(8, 9);
    EXPECT_TRUE(keys.getKeyColors(out.data()));
    EXPECT_EQ(out, (Bytes{1, 2, 3, 0, 4, 5, 6, 0}));
}

TEST(Properties, ACopiedChoiceSharesNothingAndKeepsItsClasses) {
    FormatCodecExclusivePropertySetInterface choice(2);
    const Named member("member", PropertyId::CodecSpecific, 7);
    choice.replaceItem(1, &member);
    choice.replaceItem(2, &member);
    choice.setSelection(1);
    const auto copy = own(choice.clone());
    // Changed after the cloning, from 7 to 8, so a copy that shared the item would give 8 below.
    dynamic_cast<Named&>(*choice.getItem(1)).setValue(8);

    const auto& copied = dynamic_cast<FormatCodecExclusivePropertySetInterface&>(*copy);
    EXPECT_EQ(copied.getValueKind(), ValueKind::ExclusiveSet);
    EXPECT_EQ(copied.getSelection(), 1);
    EXPECT_EQ(copied.getItem(0), nullptr);
    EXPECT_EQ(valueOf(copied.getItem(1)), 7);
    EXPECT_EQ(copied.getItem(2), nullptr);
}

TEST(PropertySet, KeepsEveryItemInOrderAndFindsTheFirst) {
    auto original = std::make_unique<FormatCodecPropertySetIterator>();
    // The items are temporaries that die with this loop, so the set has to hold copies of its own.
    for (const Named& item :
         {Named("a", PropertyId::Color, 1), Named("b", PropertyId::Density, 2), Named("b", PropertyId::Density, 3)})
        original->addProperty(&item);
    // The original now stands on its second item. The copy is never rewound, yet must give 1, 2,
    // 3, so copying starts at the first item again.
    original->next();
    FormatCodecPropertySetIterator set(*original);
    original.reset();

    std::vector<int> values;
    for (; !set.isDone(); set.next()) values.push_back(valueOf(set.getCurrent()));
    EXPECT_EQ(values, (std::vector{1, 2, 3}));
    EXPECT_EQ(set.next(), 3);
    EXPECT_EQ(set.getCurrent(), nullptr);
    EXPECT_EQ(valueOf(set.findById(PropertyId::Density)), 2);
    EXPECT_EQ(valueOf(set.findByName(AsciiStringBuffer("b"))), 2);
    EXPECT_EQ(set.findById(PropertyId::Compression), nullptr);
}

TEST(PropertyNames, MatchByTextAndTagWithinTheirLength) {
    const auto narrow = [](std::string_view bytes, TextTag tag = TextTag::Plain) {
        return StringBuffer(int(bytes.size()), bytes.data(), userDataOf(tag));
    };
    const auto wide = [](std::wstring_view text) {
        // The length counts bytes, not characters: with a four-byte wchar_t, "ab" has length 8.
        return StringBuffer(int(text.size() * sizeof(wchar_t)), reinterpret_cast<const char*>(text.data()),
                            userDataOf(TextTag::Wide));
    };
    EXPECT_TRUE(stringBufferEquals(AsciiStringBuffer("Gamma"), narrow("Gamma", TextTag::CodecText)));
    // A zero ends the text before its stated length does, so the "x" after it does not count and
    // four bytes equal two.
    EXPECT_TRUE(stringBufferEquals(narrow({"ab\0x", 4}), narrow("ab")));
    EXPECT_TRUE(stringBufferEquals(wide(L"ab"), wide({L"ab\0c", 4})));
    EXPECT_FALSE(stringBufferEquals(wide(L"ab"), wide(L"ac")));
    EXPECT_FALSE(stringBufferEquals(narrow("ab"), narrow("Ab")));
    EXPECT_FALSE(stringBufferEquals(narrow("a"), wide(L"a")));
    // Empty texts match nothing, not even each other.
    EXPECT_FALSE(stringBufferEquals(AsciiStringBuffer(""), AsciiStringBuffer("")));
    EXPECT_FALSE(stringBufferEquals(StringBuffer(), StringBuffer()));
}

}  // namespace
}  // namespace Orvo::test
