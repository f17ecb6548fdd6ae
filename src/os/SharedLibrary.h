#pragma once

namespace Orvo::os {

/// A library of the system that is loaded only once it is needed. It then stays for the life of the process, because
/// it may have left hooks in other libraries, and its symbols are offered to no one else.
class SharedLibrary {
public:
    /// `name` is sought where the system keeps its libraries.
    explicit SharedLibrary(const char* name);

    /// The function of that name, or null when it or the library is missing.
    template <class Function>
    Function* find(const char* name) const {
        return reinterpret_cast<Function*>(addressOf(name));
    }

private:
    void* addressOf(const char* name) const;

    void* handle_;
};

}  // namespace Orvo::os
