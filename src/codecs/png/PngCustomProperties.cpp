/*
 * Carries ancillary PNG chunks between libpng and the properties that a host sees. A constructor
 * that takes a PngDecoder first delegates to the defaults, then overrides them with what the file
 * holds. applyToPng goes the other way and answers false when it sets no chunk. Scale and offset
 * keep their values in member properties, which are looked up afresh on writing because a host can
 * replace them. Gamma and gray bits also remember whether their value still stems from the file,
 * which decides what is written.
 */
#include "codecs/png/PngCustomProperties.h"

#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>

#include "codecs/png/PngMemberProperties.h"

namespace Orvo {
namespace {

constexpr double largestDouble = std::numeric_limits<double>::max();
constexpr double leastGamma = 1e-7;
constexpr double defaultGamma = 0.45455;
constexpr double leastScale = 1e-6;
constexpr double defaultScale = 1;
constexpr int mostSignificantBits = 16;
constexpr int offeredTextLength = 4096;

/// The members of a scale and of an offset. A unit's selection is its code in the chunk.
enum Member { Horizontal = 0, Vertical = 1, Unit = 2, MemberCount = 3 };

// Finds the members by place and type. A missing member and one of the wrong type both become
// null, so areComplete must hold before a pointer is followed. The pointers are borrowed from the
// set.
template <class Number>
struct Members {
    /// A host may have replaced a member by anything.
    explicit Members(const FormatCodecInclusivePropertySetInterface& set)
        : horizontal(dynamic_cast<const Number*>(set.getItem(Horizontal))),
          vertical(dynamic_cast<const Number*>(set.getItem(Vertical))),
          unit(dynamic_cast<const FormatCodecExclusivePropertySetInterface*>(set.getItem(Unit))) {}

    bool areComplete() const { return horizontal && vertical && unit; }

    const Number* horizontal;
    const Number* vertical;
    const FormatCodecExclusivePropertySetInterface* unit;
};

void setMember(FormatCodecInclusivePropertySetInterface& set, Member place,
               const FormatCodecPropertyInterface& member) {
    // Callers pass temporaries, so the address is good only during this call. For a file that has
    // the chunk this runs twice: once for the default, once for the file's value.
    set.replaceItem(place, &member);
}

// The order of the choices is what makes a selection equal the chunk's code: for a scale, 0 is no
// unit, 1 meter and 2 radian, as in libpng's constants.
PngEnumProperty unitMember(unsigned nameText, std::initializer_list<unsigned> choices, int selection) {
    PngEnumProperty unit(nameText);
    appendChoices(unit, choices);
    unit.setSelection(selection);
    return unit;
}

// The sCAL chunk holds its numbers as text. libpng would read them by the host's locale and write only five digits.

double parseScale(std::string_view text) {
    // std::from_chars takes no leading plus, which the chunk may have: "+0.5" becomes 0.5. On text
    // that it cannot read it leaves scale alone, so the default of 1 is returned.
    if (text.starts_with('+')) text.remove_prefix(1);
    double scale = defaultScale;
    std::from_chars(text.data(), text.data() + text.size(), scale);
    return scale;
}

std::string formatScale(const FormatCodecDoubleProperty& member) {
    double scale = 0;
    member.getValue(scale);
    // The shortest text that reads back as the same double has at most 24 characters, so 32 always
    // suffice.
    std::array<char, 32> text{};
    return {text.data(), std::to_chars(text.data(), text.data() + text.size(), scale).ptr};
}

}  // namespace

bool PngCustomProperty::isAppliedBeforePalette() const {
    using enum PngCustomIndex;
    // The PNG standard wants gAMA, sRGB and sBIT ahead of PLTE. It puts hIST after it and leaves
    // the others free.
    return customIndex_ == Gamma || customIndex_ == Srgb || customIndex_ == GraySignificantBits;
}

PngGamma::PngGamma() : PngChunkProperty(PngCustomIndex::Gamma, leastGamma, largestDouble, defaultGamma) {
    setAttributeFlags(false, true);
}

PngGamma::PngGamma(const PngDecoder& file) : PngGamma() {
    if (png_fixed_point gamma = 0; png_get_gAMA_fixed(file.png(), file.info(), &gamma))
        FormatCodecDoubleProperty::setValue(static_cast<double>(gamma) / PNG_FP_1);
    // Set last, because it may differ from the value. A gray file with a gamma of 1.0 shows 1.0,
    // but its rows are corrected for a 2.2 screen, so 45455 is kept here.
    deliveredGamma_ = file.deliveredGamma();
}

bool PngGamma::setValue(const double& value) {
    // A refused value keeps the delivered gamma. An accepted one drops it, even when it equals the
    // present value.
    if (!FormatCodecDoubleProperty::setValue(value)) return false;
    deliveredGamma_ = 0;
    return true;
}

bool PngGamma::applyToPng(png_structp png, png_infop info) const {
    double gamma = 0;
    getValue(gamma);
    if (deliveredGamma_ > 0)
        png_set_gAMA_fixed(png, info, deliveredGamma_);
    else
        png_set_gAMA(png, info, gamma);
    return true;
}

PngScale::PngScale() : PngChunkProperty(PngCustomIndex::Scale, MemberCount) {
    setMembers(defaultScale, defaultScale, PNG_SCALE_UNKNOWN);
}

PngScale::PngScale(const PngDecoder& file) : PngScale() {
    int unit = PNG_SCALE_UNKNOWN;
    png_charp width = nullptr;
    png_charp height = nullptr;
    // The two texts belong to the info structure, so they are parsed at once and not kept.
    if (png_get_sCAL_s(file.png(), file.info(), &unit, &width, &height))
        setMembers(parseScale(width), parseScale(height), unit);
}

void PngScale::setMembers(double width, double height, int unit) {
    setMember(*this, Horizontal, PngDoubleProperty(pngText::scaleWidth, leastScale, largestDouble, width));
    setMember(*this, Vertical, PngDoubleProperty(pngText::scaleHeight, leastScale, largestDouble, height));
    setMember(*this, Unit, unitMember(pngText::scaleUnit, {pngText::noUnit, pngText::meter, pngText::radian}, unit));
}

bool PngScale::applyToPng(png_structp png, png_infop info) const {
    const Members<FormatCodecDoubleProperty> members(*this);
    if (!members.areComplete()) return false;
    const int unit = members.unit->getSelection();
    // libpng raises an error for any other unit, so a scale left at its default is passed over.
    if (unit != PNG_SCALE_METER && unit != PNG_SCALE_RADIAN) return false;
    png_set_sCAL_s(png, info, unit, formatScale(*members.horizontal).c_str(), formatScale(*members.vertical).c_str());
    return true;
}

PngPageOffset::PngPageOffset() : PngChunkProperty(PngCustomIndex::PageOffset, MemberCount) {
    setMembers(0, 0, PNG_OFFSET_PIXEL);
}

PngPageOffset::PngPageOffset(const PngDecoder& file) : PngPageOffset() {
    png_int_32 x = 0;
    png_int_32 y = 0;
    int unit = PNG_OFFSET_PIXEL;
    if (png_get_oFFs(file.png(), file.info(), &x, &y, &unit)) setMembers(x, y, unit);
}

void PngPageOffset::setMembers(int x, int y, int unit) {
    constexpr int largest = std::numeric_limits<int>::max();
    setMember(*this, Horizontal, PngIntegerProperty(pngText::offsetX, 0, largest, x));
    setMember(*this, Vertical, PngIntegerProperty(pngText::offsetY, 0, largest, y));
    setMember(*this, Unit, unitMember(pngText::offsetUnit, {pngText::pixel, pngText::micrometer}, unit));
}

bool PngPageOffset::applyToPng(png_structp png, png_infop info) const {
    const Members<FormatCodecIntProperty> members(*this);
    if (!members.areComplete()) return false;
    // Anything but micrometer counts as pixel, so unlike a scale, an offset is written even at its
    // defaults.
    const int unit = members.unit->getSelection() == PNG_OFFSET_MICROMETER ? PNG_OFFSET_MICROMETER : PNG_OFFSET_PIXEL;
    png_set_oFFs(png, info, members.horizontal->getValue(), members.vertical->getValue(), unit);
    return true;
}

PngSRGB::PngSRGB() : PngChunkProperty(PngCustomIndex::Srgb) {
    setAttributeFlags(false, true);
    // The order is that of the chunk's intent codes, 0 to 3, since the selected index is written
    // as the code.
    appendChoices(*this, {pngText::perceptual, pngText::relativeColorimetric, pngText::saturation,
                          pngText::absoluteColorimetric});
}

PngSRGB::PngSRGB(const PngDecoder& file) : PngSRGB() {
    if (int intent = 0; png_get_sRGB(file.png(), file.info(), &intent)) setSelection(intent);
}

// The base class is told of every index, while intent_ follows only 0 to 3: after 2 and then 7 it
// is still 2, and that is what applyToPng writes.
void PngSRGB::setSelection(int index) {
    FormatCodecExclusivePropertySetInterface::setSelection(index);
    if (index >= 0 && index < PNG_sRGB_INTENT_LAST) intent_ = index;
}

bool PngSRGB::applyToPng(png_structp png, png_infop info) const {
    png_set_sRGB_gAMA_and_cHRM(png, info, intent_);
    return true;
}

PngHistogram::PngHistogram() : PngChunkProperty(PngCustomIndex::Histogram, ValueKind::None) {
    setAttributeFlags(false, true);
}

PngGraySignificantBits::PngGraySignificantBits(int defaultBits)
    : PngChunkProperty(PngCustomIndex::GraySignificantBits, 0, mostSignificantBits, defaultBits) {
    setAttributeFlags(false, true);
}

PngGraySignificantBits::PngGraySignificantBits(const PngDecoder& file) : PngGraySignificantBits(0) {
    png_color_8p bits = nullptr;
    const bool stored = png_get_sBIT(file.png(), file.info(), &bits) != 0;
    if (stored)
        setValue(bits->gray);
    else if (file.bitDepth() < 8)
        setValue(file.bitDepth());
    // Must come after the calls of setValue, which clear the flag. A 4-bit file without the chunk
    // shows 4, and a 16-bit one 0, both marked as inferred.
    inferred_ = !stored;
}

bool PngGraySignificantBits::setValue(int value) {
    if (!FormatCodecIntProperty::setValue(value)) return false;
    inferred_ = false;
    return true;
}

bool PngGraySignificantBits::applyToPng(png_structp png, png_infop info) const {
    if (inferred_) return false;
    png_color_8 bits{};
    bits.gray = getValue();
    png_set_sBIT(png, info, &bits);
    return true;
}

PngText::PngText(const StringBuffer& defaultText, int maxLength, PngTextType type)
    : PngChunkProperty(pngCustomIndexOf(type), defaultText, maxLength) {}

PngText::PngText(PngTextType type) : PngText(AsciiStringBuffer(""), offeredTextLength, type) {}

// The limit follows the chunk, not offeredTextLength: "abc" gets 3 + 1 = 4.
PngText::PngText(const png_text& chunk)
    : PngText(AsciiStringBuffer(chunk.text), static_cast<int>(std::strlen(chunk.text)) + 1, pngTextTypeOf(chunk.key)) {}

bool PngText::applyToPng(png_structp png, png_infop info) const {
    StringBuffer value;
    getValue(value);
    if (value.userData() != userDataOf(TextTag::Plain)) return false;
    // png_text wants mutable characters, hence the local copies. libpng makes its own in
    // png_set_text and measures the text up to its first null byte, so the length stays unset.
    std::string keyword = pngTextKeyword(pngTextTypeOf(customIndex()));
    std::string text(value.text());
    png_text chunk{};
    chunk.compression = PNG_TEXT_COMPRESSION_zTXt;
    chunk.key = keyword.data();
    chunk.text = text.data();
    png_set_text(png, info, &chunk, 1);
    return true;
}

}  // namespace Orvo
