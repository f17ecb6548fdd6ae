#pragma once

#include <orvo/Properties.h>

#include "codecs/CodecTexts.h"

namespace Orvo {

/// The base of a built-in codec's property classes: it gives them their clone() and their texts.
template <class Derived, class Base>
class CodecProperty : public Cloneable<Derived, Base> {
protected:
    /// The name is the codec text `nameText` and the description the text after it. `arguments` go to `Base`.
    template <class... Arguments>
    explicit CodecProperty(unsigned nameText, const Arguments&... arguments) : Cloneable<Derived, Base>(arguments...) {
        this->setTexts(codecText(nameText), codecText(nameText + 1));
    }
};

/// A copy for a caller, of a property that may be null.
inline FormatCodecPropertyInterface* cloneOrNull(const FormatCodecPropertyInterface* property) {
    return property ? property->clone() : nullptr;
}

}  // namespace Orvo
