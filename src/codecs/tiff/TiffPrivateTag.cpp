#include <orvo/TiffProperties.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "codecs/CodecTexts.h"
#include "codecs/tiff/TiffOutputFile.h"
#include "codecs/tiff/TiffTexts.h"

namespace Orvo {
namespace {

constexpr std::string_view namePrefix = "$TIFF_Private_Tag#";
constexpr std::size_t nameDigits = 5;

/// The bytes of one value in memory; 0 for an unknown type.
int valueSizeOf(TiffFieldType type) {
    if (type < TiffFieldType::Byte || type > TiffFieldType::Double) return 0;
    if (type == TiffFieldType::Rational || type == TiffFieldType::SignedRational) return sizeof(float);
    return TIFFDataWidth(TIFFDataType(type));
}

/// Whether the tag's value is where another directory of its file lies. In a file that a host writes, it points into
/// nowhere, or at whatever lies where that directory was in the file that it came from.
bool pointsAtDirectory(std::uint16_t tag) {
    constexpr std::uint16_t pointers[] = {TIFFTAG_SUBIFD, TIFFTAG_GLOBALPARAMETERSIFD, TIFFTAG_EXIFIFD, TIFFTAG_GPSIFD,
                                          TIFFTAG_INTEROPERABILITYIFD};
    return std::ranges::find(pointers, tag) != std::end(pointers);
}

/// Sets a tag on a handle that a host opened. A tag that libtiff does not know is made known as it is written; one
/// that it knows keeps its own way of passing values.
bool setOnHostHandle(TIFF* tiff, const TiffPrivateTag& tag) {
    const auto type = TIFFDataType(tag.getDataType());
    const bool ascii = tag.getDataType() == TiffFieldType::Ascii;
    const TIFFField* field = TIFFFindField(tiff, tag.getTag(), TIFF_ANY);
    if (!field) {
        static char name[] = "PrivateTag";
        const TIFFFieldInfo info{tag.getTag(), TIFF_VARIABLE2, TIFF_VARIABLE2, type, FIELD_CUSTOM, true, !ascii, name};
        if (TIFFMergeFieldInfo(tiff, &info, 1) != 0) return false;
        field = TIFFFindField(tiff, tag.getTag(), TIFF_ANY);
    }
    if (!field || TIFFFieldDataType(field) != type) return false;
    if (!TIFFFieldPassCount(field)) return ascii && TIFFSetField(tiff, tag.getTag(), tag.getValue()) == 1;
    if (TIFFFieldSetGetCountSize(field) == 2)
        return tag.getCount() <= UINT16_MAX && TIFFSetField(tiff, tag.getTag(), tag.getCount(), tag.getValue()) == 1;
    return TIFFSetField(tiff, tag.getTag(), std::uint32_t(tag.getCount()), tag.getValue()) == 1;
}

}  // namespace

TiffPrivateTag::TiffPrivateTag(std::uint16_t tag, TiffFieldType dataType)
    : TiffProperty(TiffPropertyType::PrivateTag), tag_(tag), dataType_(dataType) {
    setValueKind(ValueKind::None);
    setTexts(codecText(tiffText::privateTag), codecText(tiffText::privateTag + 1));
}

bool TiffPrivateTag::applyToTiff(TIFF* tiff) const {
    if (data_.empty() || !tiff || pointsAtDirectory(tag_)) return false;
    TiffPrivateTag written = *this;
    if (dataType_ == TiffFieldType::Ascii && data_.back() != 0) {
        written.data_.push_back(0);
        ++written.count_;
    }
    TiffOutputFile* file = TiffOutputFile::of(tiff);
    if (!file) return setOnHostHandle(tiff, written);
    return file->setRawTag(written);
}

bool TiffPrivateTag::setValue(const void* values, int count) {
    const std::int64_t size = std::int64_t{count} * valueSizeOf(dataType_);
    if (count < 0 || size >= std::numeric_limits<int>::max() || (size > 0 && !values)) return false;
    const auto* bytes = static_cast<const std::uint8_t*>(values);
    data_ = std::vector(bytes, bytes + size);
    count_ = count;
    return true;
}

TiffPrivateTag* makePrivateTagProperty(std::uint16_t tag, TiffFieldType dataType, int count, const void* values) {
    if (valueSizeOf(dataType) == 0) return nullptr;
    auto property = std::make_unique<TiffPrivateTag>(tag, dataType);
    return property->setValue(values, count) ? property.release() : nullptr;
}

bool isPrivateTagName(const StringBuffer& name) {
    return getPrivateTagNumber(name) > 0;
}

int getPrivateTagNumber(const StringBuffer& name) {
    const std::string_view text = name.text();
    if (name.userData() || !text.starts_with(namePrefix) || text.size() < namePrefix.size() + nameDigits) return 0;
    return std::max(std::atoi(std::string(text.substr(namePrefix.size(), nameDigits)).c_str()), 0);
}

}  // namespace Orvo
