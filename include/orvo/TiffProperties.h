#pragma once

#include <orvo/Correlation.h>
#include <orvo/Properties.h>

#include <cstdint>
#include <vector>

/// libtiff's handle, declared as libtiff declares it, so that a host needs none of libtiff's headers for this one.
struct tiff;
using TIFF = tiff;

/// The TIFF properties that have operations of their own, which a host reaches by `dynamic_cast`. All others are used
/// through the classes of Properties.h and CompoundProperties.h.
///
/// A private tag is read by a name that carries its number, and written like any property:
///
///     std::unique_ptr<FormatCodecPropertyInterface> tag(
///         source->getPropertyByName(AsciiStringBuffer("$TIFF_Private_Tag#00700")));
///     if (tag) target->setProperty(tag.get());
namespace Orvo {

class GeoTiffKeys;

/// The tags that a TIFF property stands for.
enum class TiffPropertyType : int {
    Standard = 0,  ///< its PropertyId says which
    ByteOrder = 1,
    PhotometricInterpretation = 2,
    Artist = 3,
    Copyright = 4,
    DateTime = 5,
    FillOrder = 6,
    GrayResponseCurve = 7,
    HostComputer = 8,
    ImageDescription = 9,
    Make = 10,
    Model = 11,
    Software = 12,
    Compression = 13,
    PrivateTag = 14
};

/// The second face of every property that a TIFF writer takes.
class ORVO_API TiffProperty {
public:
    virtual ~TiffProperty() = default;

    virtual TiffPropertyType getTiffPropertyType() const { return type_; }
    /// Sets the property's tags in the current directory of a handle that is writing, and answers whether libtiff
    /// took all of them. On a handle of the codec's own writer, the tags keep the order in which they were given.
    virtual bool applyToTiff(TIFF* tiff) const = 0;

protected:
    explicit TiffProperty(TiffPropertyType type = TiffPropertyType::Standard) : type_(type) {}

private:
    TiffPropertyType type_;
};

/// The type of a tag's values. In memory a rational is a `float`, and all values have this machine's byte order.
enum class TiffFieldType : int {
    Byte = 1,
    Ascii = 2,  ///< the count includes the terminating zero
    Short = 3,
    Long = 4,
    Rational = 5,
    SignedByte = 6,
    Undefined = 7,
    SignedShort = 8,
    SignedLong = 9,
    SignedRational = 10,
    Float = 11,
    Double = 12
};

/// A tag that the codec does not interpret. Where the writer sets a tag of the same number too, the later of the two
/// is written, but a tag that says how the pixels are stored is always the writer's own: the codec's writer writes
/// none of those that a host gives, and applyToTiff() answers false for them. Nor does it write, into any handle, a
/// tag whose value is the offset of a directory (SubIFDs, Exif, GPS and the like), which the copy would not have.
class ORVO_API TiffPrivateTag final : public Cloneable<TiffPrivateTag, FormatCodecPropertyInterface>,
                                      public TiffProperty {
public:
    /// A tag without values, which is not written.
    TiffPrivateTag(std::uint16_t tag, TiffFieldType dataType);

    bool applyToTiff(TIFF* tiff) const override;

    std::uint16_t getTag() const { return tag_; }
    TiffFieldType getDataType() const { return dataType_; }
    /// The number of values.
    int getCount() const { return count_; }
    /// The values, still owned by the property.
    const void* getValue() const { return data_.data(); }
    /// The bytes of the values; 0 for a type that has no name above.
    int getValueSize() const { return static_cast<int>(data_.size()); }
    /// Replaces the values by a copy of `count` others. Answers false, and keeps the old ones, when it cannot.
    bool setValue(const void* values, int count);

private:
    std::uint16_t tag_;
    TiffFieldType dataType_;
    int count_ = 0;
    std::vector<std::uint8_t> data_;
};

/// A new private tag with a copy of the values, owned by the caller. Null for a type that has no name above.
ORVO_API TiffPrivateTag* makePrivateTagProperty(std::uint16_t tag, TiffFieldType dataType, int count,
                                                const void* values);

/// Whether `name` is "$TIFF_Private_Tag#" and five more characters that start with a number above 0.
ORVO_API bool isPrivateTagName(const StringBuffer& name);
/// That number, or 0 for any other name. It names the tag of its low 16 bits.
ORVO_API int getPrivateTagNumber(const StringBuffer& name);

/// The optical density of each level of a gray image.
class ORVO_API TiffGrayResponseCurve final : public Cloneable<TiffGrayResponseCurve, FormatCodecPropertyInterface>,
                                             public TiffProperty {
public:
    /// A curve without values, which is not written.
    TiffGrayResponseCurve();

    bool applyToTiff(TIFF* tiff) const override;

    virtual int getCount() const { return static_cast<int>(values_.size()); }
    /// Writes each raw value divided by the divisor.
    virtual void getValues(float* out) const;
    /// Replaces the values by a copy. A file can hold the divisors 10, 100, 1000, 10000 and 100000, and no others.
    virtual void setValues(int count, const std::uint16_t* values, int divisor);
    virtual int getUnitDivisor() const { return divisor_; }
    /// The values as the file has them, still owned by the property.
    virtual const std::uint16_t* getRawValues() const { return values_.data(); }

private:
    std::vector<std::uint16_t> values_;
    int divisor_ = 1;
};

/// The georeference that a file holds in its GeoTIFF tags. It is only ever read.
class ORVO_API GeoTiffCorrelation final : public Cloneable<GeoTiffCorrelation, FormatCodecCorrelation> {
public:
    /// For the reader.
    explicit GeoTiffCorrelation(const GeoTiffKeys& keys);

    /// The projected coordinate system, such as "WGS84 UTM zone 33N", "User-Defined" or "Unknown".
    virtual void getCoordinateSystemName(StringBuffer& out) const { out = coordinateSystemName_; }

private:
    StringBuffer coordinateSystemName_;
};

/// The correlation of the current directory of a handle that is reading, owned by the caller. It is invalid when the
/// directory has no georeference.
ORVO_API GeoTiffCorrelation* createGeoTiffCorrelation(TIFF* tiff);

}  // namespace Orvo
