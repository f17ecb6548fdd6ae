#pragma once

#include <orvo/RowIterator.h>

#include "core/Failures.h"

namespace Orvo {

/// Throws FormatCodecException for a second pass over the rows of a stream, which can be read only once.
[[noreturn]] inline void refuseSecondPass() {
    fail<FormatCodecException>("The frame's rows were already read, and a stream cannot give them again",
                               FormatCodecException::RowsAlreadyRead);
}

/// The operations of every built-in iterator that read the file. Memory that runs out in them throws the library's
/// SystemException. A buffer too short for the row is refused with "Invalid parameter" before a byte is written, so
/// that a caller who sized it from the width rather than from getRowBytes() learns of it instead of losing whatever
/// lies behind the buffer.
template <class Interface>
class CheckedRowIterator : public Interface {
public:
    void copyRow(DataBuffer& row) final {
        if (row.size() < deliveredRowBytes())
            fail<FormatCodecException>("Invalid parameter", FormatCodecException::InvalidParameter);
        reportingMemory([&] { deliverRow(row); });
    }
    bool nextRow() final {
        return reportingMemory([&] { return moveToNextRow(); });
    }
    void rewind() final {
        reportingMemory([&] { startPass(); });
    }
    bool finish() final {
        return reportingMemory([&] { return finishPass(); });
    }

protected:
    /// The most bytes that deliverRow() writes into a buffer of that many: getRowBytes(), unless that asks for room
    /// that the iterator does not fill.
    virtual int deliveredRowBytes() { return this->getRowBytes(); }
    /// Copies the current row to the start of `row`, which holds at least deliveredRowBytes().
    virtual void deliverRow(DataBuffer& row) = 0;
    /// These do what nextRow(), rewind() and finish() stand for.
    virtual bool moveToNextRow() = 0;
    virtual void startPass() = 0;
    virtual bool finishPass() { return true; }
};

}  // namespace Orvo
