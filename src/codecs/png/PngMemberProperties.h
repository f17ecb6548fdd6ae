#pragma once

#include <initializer_list>

#include "codecs/CodecProperty.h"

namespace Orvo {

/// A member of one of the codec's set properties: nothing but `Base` under a name.
template <class Base>
class PngMember final : public CodecProperty<PngMember<Base>, Base> {
public:
    template <class... Arguments>
    explicit PngMember(unsigned nameText, const Arguments&... arguments)
        : CodecProperty<PngMember, Base>(nameText, arguments...) {}
};

using PngVoidProperty = PngMember<FormatCodecPropertyInterface>;
using PngIntegerProperty = PngMember<FormatCodecIntProperty>;
using PngDoubleProperty = PngMember<FormatCodecDoubleProperty>;
using PngEnumProperty = PngMember<FormatCodecExclusivePropertySetInterface>;

/// Gives `set` one alternative for each of the names.
inline void appendChoices(FormatCodecExclusivePropertySetInterface& set, std::initializer_list<unsigned> nameTexts) {
    for (const unsigned nameText : nameTexts) {
        const PngVoidProperty choice(nameText);
        set.appendItem(&choice);
    }
}

}  // namespace Orvo
