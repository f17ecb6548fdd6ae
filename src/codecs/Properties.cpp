/*
 * Holds the values that a codec's properties carry, and the sets that group them. A scalar
 * property starts with its value equal to its default, and setValue() then changes the value
 * alone. The numeric ones refuse what lies outside their range. A set owns its items: it stores
 * clones of what it is given and hands out plain pointers to them, and a slot of it may be empty.
 */
#include <orvo/Properties.h>

#include <algorithm>

namespace Orvo {

void FormatCodecPropertyInterface::setAttributeFlags(bool first, bool second) {
    firstAttributeFlag_ = first;
    secondAttributeFlag_ = second;
}

void FormatCodecPropertyInterface::setTexts(const StringBuffer& name, const StringBuffer& description) {
    name_ = name;
    description_ = description;
}

FormatCodecBooleanProperty::FormatCodecBooleanProperty(bool defaultValue)
    : Cloneable(ValueKind::Boolean), defaultValue_(defaultValue), value_(defaultValue) {}

FormatCodecIntProperty::FormatCodecIntProperty(int minimum, int maximum, int defaultValue)
    : Cloneable(ValueKind::Integer),
      minimum_(minimum),
      maximum_(maximum),
      defaultValue_(defaultValue),
      value_(defaultValue) {}

// Both ends belong to the range. A refused value leaves the earlier one in place: with a range of
// 1 to 9, 9 is taken, while 10 answers false and changes nothing.
bool FormatCodecIntProperty::setValue(int value) {
    const bool inRange = value >= minimum_ && value <= maximum_;
    if (inRange) value_ = value;
    return inRange;
}

void FormatCodecIntProperty::getRange(int& minimum, int& maximum) const {
    minimum = minimum_;
    maximum = maximum_;
}

FormatCodecDoubleProperty::FormatCodecDoubleProperty(double minimum, double maximum, double defaultValue)
    : Cloneable(ValueKind::Double),
      minimum_(minimum),
      maximum_(maximum),
      defaultValue_(defaultValue),
      value_(defaultValue) {}

// NaN fails both comparisons, so it is refused like a number out of range.
bool FormatCodecDoubleProperty::setValue(const double& value) {
    const bool inRange = value >= minimum_ && value <= maximum_;
    if (inRange) value_ = value;
    return inRange;
}

void FormatCodecDoubleProperty::getRange(double& minimum, double& maximum) const {
    minimum = minimum_;
    maximum = maximum_;
}

FormatCodecStringProperty::FormatCodecStringProperty(const StringBuffer& defaultValue, int maxLength)
    : Cloneable(ValueKind::Text), defaultValue_(defaultValue), value_(defaultValue), maxLength_(maxLength) {}

bool FormatCodecStringProperty::setValue(const StringBuffer& text) {
    value_ = text;
    return true;
}

// The slots start out null, to be filled by replaceItem(). A negative count makes an empty set.
FormatCodecInclusivePropertySetInterface::FormatCodecInclusivePropertySetInterface(int count)
    : Cloneable(ValueKind::InclusiveSet), items_(std::max(count, 0)) {}

FormatCodecInclusivePropertySetInterface::FormatCodecInclusivePropertySetInterface(
    const FormatCodecInclusivePropertySetInterface& other)
    : Cloneable(other) {
    // Each item is cloned, so the two sets share none. Null slots are copied as null, which keeps
    // every index the same.
    for (const auto& item : other.items_) appendItem(item.get());
}

// Null means either an index out of range or an empty slot. The set keeps ownership of what it
// answers.
FormatCodecPropertyInterface* FormatCodecInclusivePropertySetInterface::getItem(int index) const {
    return index >= 0 && index < std::ssize(items_) ? items_[index].get() : nullptr;
}

// An index out of range is ignored, and a null item empties the slot. The clone is made before
// reset() deletes the old item, so a slot's own item may be passed in.
void FormatCodecInclusivePropertySetInterface::replaceItem(int index, const FormatCodecPropertyInterface* item) {
    if (index >= 0 && index < std::ssize(items_)) items_[index].reset(item ? item->clone() : nullptr);
}

// Adds a slot at the end even when earlier ones are empty: after a count of 3, the first appended
// item gets index 3.
void FormatCodecInclusivePropertySetInterface::appendItem(const FormatCodecPropertyInterface* item) {
    items_.push_back(std::unique_ptr<FormatCodecPropertyInterface>(item ? item->clone() : nullptr));
}

FormatCodecExclusivePropertySetInterface::FormatCodecExclusivePropertySetInterface(int count) : Cloneable(count) {
    // The base is built from the count alone, so the kind has to be set afterwards.
    setValueKind(ValueKind::ExclusiveSet);
}

}  // namespace Orvo
