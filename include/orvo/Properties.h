#pragma once

#include <orvo/StringBuffer.h>

#include <memory>
#include <vector>

namespace Orvo {

/// What a property is about.
enum class PropertyId : int {
    CodecSpecific = 0,  ///< known by its name
    Compression = 1,
    Density = 2,
    DataOrganization = 3,
    Association = 4,
    Transparency = 5,
    Correlation = 6,
    Color = 7
};

/// How a property holds its value, and so which class to cast it to.
enum class ValueKind : int {
    None = 0,    ///< no value, or one that only the property's own class gives
    Choice = 1,  ///< no value: an alternative of an exclusive set
    Boolean = 2,
    Integer = 3,
    Double = 4,
    Text = 5,
    InclusiveSet = 6,
    ExclusiveSet = 7,
    Compound = 8  ///< a class of CompoundProperties.h or Correlation.h, by its PropertyId
};

/// Something that a codec knows about a frame beyond its pixels, or a setting of a writer.
class ORVO_API FormatCodecPropertyInterface {
public:
    /// A deep copy of the same class, owned by the caller.
    virtual FormatCodecPropertyInterface* clone() const = 0;
    virtual ~FormatCodecPropertyInterface() = default;

    virtual PropertyId getPropertyId() const { return propertyId_; }
    virtual ValueKind getValueKind() const { return valueKind_; }
    /// Two marks that a codec may leave for its host. The library reads neither.
    virtual bool getFirstAttributeFlag() const { return firstAttributeFlag_; }
    virtual bool getSecondAttributeFlag() const { return secondAttributeFlag_; }
    virtual const StringBuffer& getDescription() const { return description_; }
    /// The text by which the property is found.
    virtual const StringBuffer& getName() const { return name_; }

protected:
    explicit FormatCodecPropertyInterface(ValueKind kind = ValueKind::Choice, PropertyId id = PropertyId::CodecSpecific)
        : propertyId_(id), valueKind_(kind) {}
    FormatCodecPropertyInterface(const FormatCodecPropertyInterface&) = default;

    void setPropertyId(PropertyId id) { propertyId_ = id; }
    void setValueKind(ValueKind kind) { valueKind_ = kind; }
    void setAttributeFlags(bool first, bool second);
    void setTexts(const StringBuffer& name, const StringBuffer& description);

private:
    PropertyId propertyId_;
    ValueKind valueKind_;
    bool firstAttributeFlag_ = false;
    bool secondAttributeFlag_ = false;
    StringBuffer name_;
    StringBuffer description_;
};

/// Gives `Derived` its clone(). Writers recognise their properties by class, so every property class needs its own:
///
///     class Quality : public Cloneable<Quality, FormatCodecIntProperty> { ... };
template <class Derived, class Base>
class ORVO_API Cloneable : public Base {
public:
    using Base::Base;
    FormatCodecPropertyInterface* clone() const override { return new Derived(static_cast<const Derived&>(*this)); }
};

/// A switch.
class ORVO_API FormatCodecBooleanProperty : public Cloneable<FormatCodecBooleanProperty, FormatCodecPropertyInterface> {
public:
    explicit FormatCodecBooleanProperty(bool defaultValue);

    bool getDefaultValue() const { return defaultValue_; }
    bool getValue() const { return value_; }
    void setValue(bool value) { value_ = value; }

private:
    bool defaultValue_;
    bool value_;
};

/// An integer within a range.
class ORVO_API FormatCodecIntProperty : public Cloneable<FormatCodecIntProperty, FormatCodecPropertyInterface> {
public:
    FormatCodecIntProperty(int minimum, int maximum, int defaultValue);

    virtual void getDefaultValue(int& out) const { out = defaultValue_; }
    virtual int getValue() const { return value_; }
    /// Answers false, and keeps the old value, outside the range.
    virtual bool setValue(int value);
    /// Both ends belong to the range.
    virtual void getRange(int& minimum, int& maximum) const;

private:
    int minimum_;
    int maximum_;
    int defaultValue_;
    int value_;
};

/// A real number within a range.
class ORVO_API FormatCodecDoubleProperty : public Cloneable<FormatCodecDoubleProperty, FormatCodecPropertyInterface> {
public:
    FormatCodecDoubleProperty(double minimum, double maximum, double defaultValue);

    virtual void getDefaultValue(double& out) const { out = defaultValue_; }
    /// Answers false, and keeps the old value, outside the range and for a NaN.
    virtual bool setValue(const double& value);
    virtual void getValue(double& out) const { out = value_; }
    /// Both ends belong to the range.
    virtual void getRange(double& minimum, double& maximum) const;

private:
    double minimum_;
    double maximum_;
    double defaultValue_;
    double value_;
};

/// A text.
class ORVO_API FormatCodecStringProperty : public Cloneable<FormatCodecStringProperty, FormatCodecPropertyInterface> {
public:
    FormatCodecStringProperty(const StringBuffer& defaultValue, int maxLength);

    virtual void getDefaultValue(StringBuffer& out) const { out = defaultValue_; }
    virtual void getValue(StringBuffer& out) const { out = value_; }
    /// Takes a text of any length; the writer decides what becomes of one that is too long.
    virtual bool setValue(const StringBuffer& text);
    /// The most bytes that the format can hold.
    virtual int getMaxLength() const { return maxLength_; }

private:
    StringBuffer defaultValue_;
    StringBuffer value_;
    int maxLength_;
};

/// A property made of members that all apply.
class ORVO_API FormatCodecInclusivePropertySetInterface
    : public Cloneable<FormatCodecInclusivePropertySetInterface, FormatCodecPropertyInterface> {
public:
    /// A set of `count` empty slots.
    explicit FormatCodecInclusivePropertySetInterface(int count = 0);
    FormatCodecInclusivePropertySetInterface(const FormatCodecInclusivePropertySetInterface& other);

    virtual int getCount() const { return static_cast<int>(items_.size()); }
    /// The member itself, still owned by the set; null for an empty slot or one that does not exist.
    virtual FormatCodecPropertyInterface* getItem(int index) const;

    /// Puts a copy of `item` into a slot that exists.
    void replaceItem(int index, const FormatCodecPropertyInterface* item);
    /// Puts a copy of `item` into a new slot at the end.
    void appendItem(const FormatCodecPropertyInterface* item);

private:
    std::vector<std::unique_ptr<FormatCodecPropertyInterface>> items_;
};

/// A property made of alternatives, one of which is selected.
class ORVO_API FormatCodecExclusivePropertySetInterface
    : public Cloneable<FormatCodecExclusivePropertySetInterface, FormatCodecInclusivePropertySetInterface> {
public:
    /// A set of `count` empty slots.
    explicit FormatCodecExclusivePropertySetInterface(int count = 0);

    virtual int getDefaultSelection() const { return defaultSelection_; }
    virtual int getSelection() const { return selection_; }
    /// Stores any index.
    virtual void setSelection(int index) { selection_ = index; }

protected:
    void setDefaultSelection(int index) { defaultSelection_ = index; }

private:
    int defaultSelection_ = 0;
    int selection_ = 0;
};

}  // namespace Orvo
