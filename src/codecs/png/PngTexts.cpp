/*
 * Ties together the codec's property indices, the keywords of PNG text chunks and the names shown
 * for both. The tables are indexed by enum value, so their order must follow the enums. Lookups by
 * name load each candidate through the functions that give names out, and compare the loaded
 * texts, so both directions agree.
 */
#include "codecs/png/PngTexts.h"

#include <algorithm>
#include <array>

#include "codecs/CodecTexts.h"

namespace Orvo {
namespace {

/// By PngCustomIndex.
constexpr std::array customNames{
    pngText::gamma,     pngText::scale,           pngText::pageOffset, pngText::srgb,
    pngText::histogram, pngText::significantBits, pngText::author,     pngText::description,
    pngText::copyright, pngText::creationTime,    pngText::software,   pngText::disclaimer,
    pngText::warning,   pngText::source,          pngText::comment,    pngText::title};

/// By PngTextType.
constexpr std::array<const char*, pngTextTypeCount> keywords{"Title",         "Author",   "Description", "Copyright",
                                                             "Creation Time", "Software", "Disclaimer",  "Warning",
                                                             "Source",        "Comment"};

struct StandardName {
    PropertyId id;
    unsigned text;
};

constexpr std::array<StandardName, 4> standardNames{{{PropertyId::Density, pngText::density},
                                                     {PropertyId::Color, pngText::background},
                                                     {PropertyId::Transparency, pngText::transparency},
                                                     {PropertyId::Compression, pngText::compression}}};

/// The list of names has the texts in the order of their types, except that the title comes last.
constexpr int indexAboveType = static_cast<int>(PngCustomIndex::FirstText) - static_cast<int>(PngTextType::Author);

}  // namespace

const char* pngTextKeyword(PngTextType type) {
    return keywords[static_cast<int>(type)];
}

// An unknown keyword is not an error here: it becomes Title, so the answer alone does not tell
// whether the keyword was known.
PngTextType pngTextTypeOf(std::string_view keyword) {
    const auto found = std::ranges::find(keywords, keyword);
    return found == keywords.end() ? PngTextType::Title : static_cast<PngTextType>(found - keywords.begin());
}

// The distance is 6 - 1 = 5, so index 7 gives type 2, Description. Index 15 would give 10, which
// is no type, hence the case for the title. Indices below FirstText must not come here, as they
// would give types of zero or less.
PngTextType pngTextTypeOf(PngCustomIndex index) {
    if (index == PngCustomIndex::LastText) return PngTextType::Title;
    return static_cast<PngTextType>(static_cast<int>(index) - indexAboveType);
}

PngCustomIndex pngCustomIndexOf(PngTextType type) {
    // Without this case the title, type 0, would land on index 5, which belongs to
    // GraySignificantBits.
    if (type == PngTextType::Title) return PngCustomIndex::LastText;
    return static_cast<PngCustomIndex>(static_cast<int>(type) + indexAboveType);
}

unsigned pngNameTextOf(PngCustomIndex index) {
    return customNames[static_cast<int>(index)];
}

// The false answer beyond the last name is also what ends the loop in findPngCustomIndex().
bool getPngPropertyName(int index, StringBuffer& out) {
    if (index < 0 || index >= std::ssize(customNames)) return false;
    loadCodecString(customNames[index], out);
    return true;
}

void getPngStandardPropertyName(PropertyId propertyId, StringBuffer& out) {
    const auto found = std::ranges::find(standardNames, propertyId, &StandardName::id);
    if (found != standardNames.end()) loadCodecString(found->text, out);
}

std::optional<PngCustomIndex> findPngCustomIndex(const StringBuffer& name) {
    StringBuffer candidate;
    // `candidate` is loaded anew for each index from 0 to 15, and the first name that matches
    // wins.
    for (int index = 0; getPngPropertyName(index, candidate); ++index)
        if (stringBufferEquals(candidate, name)) return static_cast<PngCustomIndex>(index);
    return std::nullopt;
}

std::optional<PropertyId> findPngStandardId(const StringBuffer& name) {
    StringBuffer candidate;
    for (const StandardName& standard : standardNames) {
        // Each id comes from the table itself, so the name is always found and `candidate` never
        // keeps that of the entry before.
        getPngStandardPropertyName(standard.id, candidate);
        if (stringBufferEquals(candidate, name)) return standard.id;
    }
    return std::nullopt;
}

}  // namespace Orvo
