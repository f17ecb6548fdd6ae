#pragma once

#include <orvo/TiffProperties.h>

namespace Orvo {

/// The identifiers of the TIFF codec's texts. A property's description follows its name.
namespace tiffText {

inline constexpr unsigned formatName = 14100;
inline constexpr unsigned formatDescription = 14101;
inline constexpr unsigned copyrightNotice = 14102;
inline constexpr unsigned shortExtension = 14103;
inline constexpr unsigned longExtension = 14104;
inline constexpr unsigned compression = 14105;
inline constexpr unsigned firstCompressionChoice = 14107;
inline constexpr unsigned dataOrganization = 14125;
inline constexpr unsigned density = 14127;
inline constexpr unsigned association = 14129;
inline constexpr unsigned transparency = 14131;
inline constexpr unsigned photometricInterpretation = 14133;
inline constexpr unsigned fillOrder = 14139;
inline constexpr unsigned grayResponseCurve = 14145;
inline constexpr unsigned byteOrder = 14171;
inline constexpr unsigned swappedByteOrder = 14173;
inline constexpr unsigned nativeByteOrder = 14174;
inline constexpr unsigned privateTag = 14175;

}  // namespace tiffText

/// A tag that holds a text.
struct TiffTextTag {
    TiffPropertyType type;
    std::uint16_t tag;
    unsigned nameText;
    unsigned defaultText;
};

/// In the order of a property set.
inline constexpr TiffTextTag tiffTextTags[] = {
    {TiffPropertyType::Artist, 315, 14147, 14163},       {TiffPropertyType::Copyright, 33432, 14149, 14164},
    {TiffPropertyType::HostComputer, 316, 14151, 14165}, {TiffPropertyType::ImageDescription, 270, 14153, 14166},
    {TiffPropertyType::Make, 271, 14155, 14167},         {TiffPropertyType::Model, 272, 14157, 14168},
    {TiffPropertyType::Software, 305, 14159, 14169},     {TiffPropertyType::DateTime, 306, 14161, 14170}};

/// The byte order is told as a text too, but stands in the file's header.
inline constexpr TiffTextTag tiffByteOrderText{TiffPropertyType::ByteOrder, 0, tiffText::byteOrder,
                                               tiffText::nativeByteOrder};

/// Loads the name of the properties of that type. Answers false, and leaves `out` alone, for those that are known by
/// their PropertyId.
bool getTiffPropertyName(TiffPropertyType type, StringBuffer& out);

bool tiffPropertyNameEquals(TiffPropertyType type, const StringBuffer& name);

}  // namespace Orvo
