/*
 * Wraps findWritableRows() for callers that need an entry, so they have no null to check.
 */
#include "codecs/WritableRows.h"

#include "codecs/BuiltInCodec.h"

namespace Orvo {

const WritableRows& checkRowsTaken(WritableRowTable table, ColorKind kind, int pixelBits) {
    const WritableRows* rows = findWritableRows(table, kind, pixelBits);
    if (!rows) refuseMismatch();
    return *rows;
}

}  // namespace Orvo
