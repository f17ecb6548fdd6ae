#pragma once

#include <orvo/Properties.h>

#include <optional>
#include <string_view>

namespace Orvo {

/// The identifiers of the codec's texts. The description of a property follows its name.
namespace pngText {

inline constexpr unsigned formatName = 11100;
inline constexpr unsigned formatDescription = 11101;
inline constexpr unsigned fileExtension = 11102;
inline constexpr unsigned transparency = 11103;
inline constexpr unsigned gamma = 11105;
inline constexpr unsigned density = 11107;
inline constexpr unsigned scale = 11111;
inline constexpr unsigned scaleWidth = 11113;
inline constexpr unsigned scaleHeight = 11115;
inline constexpr unsigned meter = 11117;
inline constexpr unsigned radian = 11119;
inline constexpr unsigned scaleUnit = 11121;
inline constexpr unsigned pageOffset = 11123;
inline constexpr unsigned offsetX = 11125;
inline constexpr unsigned offsetY = 11127;
inline constexpr unsigned offsetUnit = 11129;
inline constexpr unsigned pixel = 11131;
inline constexpr unsigned micrometer = 11133;
inline constexpr unsigned background = 11135;
inline constexpr unsigned srgb = 11137;
inline constexpr unsigned author = 11139;
inline constexpr unsigned description = 11141;
inline constexpr unsigned copyright = 11143;
inline constexpr unsigned creationTime = 11145;
inline constexpr unsigned software = 11147;
inline constexpr unsigned disclaimer = 11149;
inline constexpr unsigned warning = 11151;
inline constexpr unsigned source = 11153;
inline constexpr unsigned comment = 11155;
inline constexpr unsigned title = 11157;
inline constexpr unsigned perceptual = 11159;
inline constexpr unsigned relativeColorimetric = 11161;
inline constexpr unsigned saturation = 11163;
inline constexpr unsigned absoluteColorimetric = 11165;
inline constexpr unsigned histogram = 11167;
inline constexpr unsigned significantBits = 11169;
inline constexpr unsigned noUnit = 11171;
inline constexpr unsigned compression = 11173;
inline constexpr unsigned firstCompressionLevel = 11175;

}  // namespace pngText

/// The places of the codec-specific properties in the codec's list of names. The ten texts come last.
enum class PngCustomIndex : int {
    Gamma = 0,
    Scale = 1,
    PageOffset = 2,
    Srgb = 3,
    Histogram = 4,
    GraySignificantBits = 5,
    FirstText = 6,
    LastText = 15
};

/// The keywords that the codec knows for text chunks.
enum class PngTextType : int {
    Title = 0,
    Author = 1,
    Description = 2,
    Copyright = 3,
    CreationTime = 4,
    Software = 5,
    Disclaimer = 6,
    Warning = 7,
    Source = 8,
    Comment = 9
};

inline constexpr int pngTextTypeCount = 10;

const char* pngTextKeyword(PngTextType type);
/// Any keyword but the ten counts as a title.
PngTextType pngTextTypeOf(std::string_view keyword);
/// For the index of a text.
PngTextType pngTextTypeOf(PngCustomIndex index);
PngCustomIndex pngCustomIndexOf(PngTextType type);

/// The identifier of the name of a codec-specific property.
unsigned pngNameTextOf(PngCustomIndex index);
/// Loads that name. Answers false, and leaves `out` alone, when there is no such index.
bool getPngPropertyName(int index, StringBuffer& out);
/// Loads the name of the compression, density, transparency or background, and leaves `out` alone for anything else.
void getPngStandardPropertyName(PropertyId propertyId, StringBuffer& out);

/// The lookups that undo the two above.
std::optional<PngCustomIndex> findPngCustomIndex(const StringBuffer& name);
std::optional<PropertyId> findPngStandardId(const StringBuffer& name);

}  // namespace Orvo
