#pragma once

#include <memory>
#include <new>
#include <utility>

namespace Orvo {

/// Makes an object for a factory whose contract is to answer null when memory runs out.
template <class Object, class... Arguments>
Object* newOrNull(Arguments&&... arguments) {
    try {
        return new Object(std::forward<Arguments>(arguments)...);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

/// Takes over what such a factory made, and turns its null back into an exception.
template <class Object>
std::unique_ptr<Object> owned(Object* object) {
    if (!object) throw std::bad_alloc();
    return std::unique_ptr<Object>(object);
}

}  // namespace Orvo
