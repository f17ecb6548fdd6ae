/*
 * Loads a library with its symbols bound at once; after a failed load, lookups give null.
 */
#include "os/SharedLibrary.h"

#include <dlfcn.h>

namespace Orvo::os {

SharedLibrary::SharedLibrary(const char* name) : handle_(::dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {}

void* SharedLibrary::addressOf(const char* name) const {
    return handle_ ? ::dlsym(handle_, name) : nullptr;
}

}  // namespace Orvo::os
