/*
 * Checks a row buffer against the remembered row size before passing it on.
 */
#include "codecs/TakenRows.h"

#include "core/Failures.h"

namespace Orvo {

void TakenRows::copyRow(DataBuffer& row) {
    if (row.size() < rowBytes_) fail<FormatCodecException>("Invalid parameter", FormatCodecException::InvalidParameter);
    rows_.copyRow(row);
}

}  // namespace Orvo
