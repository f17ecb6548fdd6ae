#pragma once

#include <orvo/Export.h>
#include <orvo/StringBuffer.h>

namespace Orvo {

/// The names of a codec's own properties, by which its frames find and create them. A host reaches it from the TIFF,
/// PNG and JPEG codecs by `dynamic_cast`.
class ORVO_API CustomPropertyNamesInterface {
public:
    /// Indices count from 0. Answers false, and leaves `out` alone, when there is no such index.
    virtual bool getCustomPropertyName(int index, StringBuffer& out) = 0;

protected:
    ~CustomPropertyNamesInterface() = default;
};

}  // namespace Orvo
