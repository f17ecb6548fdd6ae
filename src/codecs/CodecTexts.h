#pragma once

#include <orvo/StringBuffer.h>

namespace Orvo {

/// Puts a text of the file "OrvoFormatsRes", which lies beside the module, into `out`. An identifier that the file
/// lacks gives an empty text. Answers false, with an empty text, while the file cannot be read.
bool loadCodecString(unsigned identifier, StringBuffer& out);

/// The same text as a value.
StringBuffer codecText(unsigned identifier);

}  // namespace Orvo
