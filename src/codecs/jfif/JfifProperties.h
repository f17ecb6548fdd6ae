#pragma once

#include <orvo/CompoundProperties.h>
#include <orvo/PropertySet.h>

#include <cstdint>

#include "codecs/CodecDensity.h"
#include "codecs/CodecProperty.h"

namespace Orvo {

/// The identifiers of the codec's texts.
namespace JfifText {
inline constexpr unsigned name = 7100;
inline constexpr unsigned description = 7101;
inline constexpr unsigned copyright = 7102;
inline constexpr unsigned extension = 7103;
inline constexpr unsigned density = 7104;
inline constexpr unsigned comment = 7106;
inline constexpr unsigned progressiveOutput = 7108;
inline constexpr unsigned quality = 7110;
}  // namespace JfifText

/// The unit of the densities in a JFIF header.
enum class JfifUnit : std::uint8_t { None = 0, PerInch = 1, PerCentimeter = 2 };

/// Marks the properties that only JPEG has.
class JfifProperty {
public:
    virtual ~JfifProperty() = default;
    virtual int getJfifPropertyType() const { return 1; }
};

/// The header holds whole numbers from 1 to 65535; a fraction is dropped.
class JfifDensity final : public CodecDensity<JfifDensity> {
public:
    JfifDensity() : CodecDensity(JfifText::density, 1.0, 1.0, DensityUnit::None) {}

    static bool holds(const Vector2d& density, DensityUnit unit);
    /// Another codec's density, in whole numbers: per centimetre where it has those, else per inch, rounded; or
    /// nothing where the header cannot hold it, as an aspect that is not whole.
    static std::optional<JfifDensity> takenFrom(const FormatCodecDensity& given);

    int getUnitOptions() const override { return 1; }

    /// The values of a header, 0 among them.
    bool setJfifDensity(unsigned short x, unsigned short y);
    JfifUnit getJfifUnit() const;
    /// A code that JFIF does not define counts as no unit.
    void setJfifUnit(JfifUnit unit);
};

/// The quality, from 0 to 100.
class JfifCompression final : public CodecProperty<JfifCompression, FormatCodecIntProperty> {
public:
    JfifCompression() : CodecProperty(JfifText::quality, 0, 100, 100) { setPropertyId(PropertyId::Compression); }
};

/// The bytes of one comment marker.
class JfifComment final : public CodecProperty<JfifComment, FormatCodecStringProperty>, public JfifProperty {
public:
    JfifComment(const StringBuffer& text, int maxLength) : CodecProperty(JfifText::comment, text, maxLength) {}
};

/// A writer takes this wish, but every file is written sequential.
class JfifProgressiveOutput final : public CodecProperty<JfifProgressiveOutput, FormatCodecBooleanProperty>,
                                    public JfifProperty {
public:
    JfifProgressiveOutput() : CodecProperty(JfifText::progressiveOutput, false) {}
};

class JfifPropertySetIterator final : public FormatCodecPropertySetIterator {
public:
    /// A copy of the first item of that name, or null. A correlation is not found by its name.
    FormatCodecPropertyInterface* cloneByName(const StringBuffer& name) const;
    /// A copy of the first item on that subject, or null. The codec's own properties are found by name only.
    FormatCodecPropertyInterface* cloneById(PropertyId propertyId) const;
};

}  // namespace Orvo
