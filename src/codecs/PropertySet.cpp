/*
 * Keeps an ordered list of properties that it owns, with a cursor to walk them and searches that
 * leave the cursor alone. What goes in is cloned, and the pointers that come out still belong to
 * the list.
 */
#include <orvo/PropertySet.h>

namespace Orvo {

// Clones the items in order. The other's cursor is not taken over.
FormatCodecPropertySetIterator::FormatCodecPropertySetIterator(const FormatCodecPropertySetIterator& other) {
    for (const auto& item : other.items_) addProperty(item.get());
}

FormatCodecPropertySetIterator::~FormatCodecPropertySetIterator() = default;

// Stops at the end: once done, further calls answer the same position.
int FormatCodecPropertySetIterator::next() {
    return isDone() ? cursor_ : ++cursor_;
}

// The first match wins if several items have the same id.
FormatCodecPropertyInterface* FormatCodecPropertySetIterator::findById(PropertyId propertyId) const {
    for (const auto& item : items_)
        if (item->getPropertyId() == propertyId) return item.get();
    return nullptr;
}

FormatCodecPropertyInterface* FormatCodecPropertySetIterator::findByName(const StringBuffer& name) const {
    for (const auto& item : items_)
        if (stringBufferEquals(item->getName(), name)) return item.get();
    return nullptr;
}

FormatCodecPropertyInterface* FormatCodecPropertySetIterator::getCurrent() const {
    return isDone() ? nullptr : items_[cursor_].get();
}

// Answers the stored clone, not the argument. Later additions may move the owning pointers but not
// the property, so the answer stays valid until clear() or destruction.
FormatCodecPropertyInterface* FormatCodecPropertySetIterator::addProperty(
    const FormatCodecPropertyInterface* property) {
    if (!property) return nullptr;
    items_.push_back(std::unique_ptr<FormatCodecPropertyInterface>(property->clone()));
    return items_.back().get();
}

void FormatCodecPropertySetIterator::clear() {
    items_.clear();
    cursor_ = 0;
}

}  // namespace Orvo
