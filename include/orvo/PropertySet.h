#pragma once

#include <orvo/Properties.h>

#include <memory>
#include <span>
#include <vector>

namespace Orvo {

/// A list of properties with a cursor. It owns its items, and whatever it hands out stays its own.
///
///     for (set->first(); !set->isDone(); set->next()) { use(set->getCurrent()); set->releaseCurrent(); }
class ORVO_API FormatCodecPropertySetIterator {
public:
    FormatCodecPropertySetIterator() = default;
    /// Copies every item; the cursor starts at the first.
    FormatCodecPropertySetIterator(const FormatCodecPropertySetIterator& other);
    FormatCodecPropertySetIterator& operator=(const FormatCodecPropertySetIterator&) = delete;
    virtual ~FormatCodecPropertySetIterator();

    /// Moves the cursor to the first item.
    virtual void first() { cursor_ = 0; }
    /// Moves the cursor on, unless it is at the end, and answers its position.
    virtual int next();
    /// Whether the cursor is at the end.
    virtual bool isDone() const { return cursor_ == getCount(); }
    virtual int getCount() const { return static_cast<int>(items_.size()); }
    /// The first item on that subject, or null.
    virtual FormatCodecPropertyInterface* findById(PropertyId propertyId) const;
    /// The item at the cursor, or null at the end.
    virtual FormatCodecPropertyInterface* getCurrent() const;
    /// Ends the use of the current item.
    virtual void releaseCurrent() {}

    /// Appends a copy of `property` and answers the copy.
    FormatCodecPropertyInterface* addProperty(const FormatCodecPropertyInterface* property);
    /// The first item of that name, or null.
    FormatCodecPropertyInterface* findByName(const StringBuffer& name) const;
    /// Removes every item.
    void clear();
    /// All items, for a walk that leaves the cursor alone.
    std::span<const std::unique_ptr<FormatCodecPropertyInterface>> items() const { return items_; }

private:
    std::vector<std::unique_ptr<FormatCodecPropertyInterface>> items_;
    int cursor_ = 0;
};

}  // namespace Orvo
