/*
 * Splits paths, makes up names for temporary files and finds the folder of the running binary. The
 * temporary names join a folder or a given name with a random number, and making the file is left
 * to the caller.
 */
#include "os/Paths.h"

#include <dlfcn.h>
#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace Orvo::os {
namespace {

std::uint64_t unguessableNumber() {
    std::uint64_t number = 0;
    if (::getrandom(&number, sizeof number, GRND_NONBLOCK) == sizeof number) return number;
    return std::chrono::steady_clock::now().time_since_epoch().count() ^ (static_cast<std::uint64_t>(::getpid()) << 40);
}

std::string findModuleFolder() {
    // The address of this variable lies in the binary that holds this code, be it the program or a
    // library, so dladdr finds that one.
    static const char anchor = 0;
    Dl_info module{};
    std::array<char, PATH_MAX> path{};
    if (::dladdr(&anchor, &module) == 0 || !::realpath(module.dli_fname, path.data())) return {};
    return splitPath(path.data()).folder;
}

}  // namespace

PathPieces splitPath(std::string_view path) {
    // Without a slash, rfind gives npos, and adding one wraps it to 0, so the whole path is the
    // name.
    const std::size_t nameStart = path.rfind('/') + 1;
    const std::string_view name = path.substr(nameStart);
    // A missing dot is npos too, which min turns into the name's length, leaving the extension
    // empty. "a/b.tar.gz" gives "a/", "b.tar" and ".gz", while ".profile" is all extension.
    const std::size_t dot = std::min(name.rfind('.'), name.size());
    return {std::string(path.substr(0, nameStart)), std::string(name.substr(0, dot)), std::string(name.substr(dot))};
}

std::string temporaryFolder() {
    std::string folder = environmentVariable("TMPDIR").value_or("");
    return folder.empty() ? "/tmp" : folder;
}

std::string uniqueTemporaryPath(std::string_view prefix) {
    return temporaryFolder().append("/").append(prefix).append(std::to_string(unguessableNumber())).append(".tmp");
}

std::string uniqueHiddenName(std::string_view name) {
    // The two dots, at most 20 digits and ".tmp" add no more than 26 bytes.
    return std::string(".").append(name).append(".").append(std::to_string(unguessableNumber())).append(".tmp");
}

const std::string& moduleFolder() {
    static const std::string folder = findModuleFolder();
    return folder;
}

std::optional<std::string> environmentVariable(const char* name) {
    // A host that runs with raised privileges does not trust its environment.
    const char* value = ::secure_getenv(name);
    // A variable that is set but empty gives an empty string, not nullopt.
    return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace Orvo::os
