/*
 * Defines the base exception's destructor and the read access to message and code.
 */
#include <orvo/Exceptions.h>

namespace Orvo {

ORVOException::~ORVOException() = default;

const StringBuffer& ORVOException::message() const {
    return message_;
}

int CodedException::code() const {
    return code_;
}

}  // namespace Orvo
