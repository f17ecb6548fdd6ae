#include "codecs/TakenRows.h"

#include "codecs/BuiltInCodec.h"

namespace Orvo {

void TakenRows::copyRow(DataBuffer& row) {
    if (row.size() < rowBytes_) fail<FormatCodecException>("Invalid parameter", FormatCodecException::InvalidParameter);
    // Rows that have grown since they were checked would be copied past the buffer's end.
    if (rows_.getRowBytes() > row.size()) refuseRowsMismatch();
    rows_.copyRow(row);
}

}  // namespace Orvo
