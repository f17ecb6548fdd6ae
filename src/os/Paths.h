#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Orvo::os {

/// A path in three pieces that give it back when joined.
struct PathPieces {
    std::string folder;  ///< with its closing slash; empty for a bare name
    std::string baseName;
    std::string extension;  ///< from the name's last dot on; empty when it has none
};

PathPieces splitPath(std::string_view path);

/// TMPDIR, or the system's usual folder when that is empty or not set.
std::string temporaryFolder();
/// A path in the temporary folder that starts with `prefix` and that nobody can guess. No file is made.
std::string uniqueTemporaryPath(std::string_view prefix);
/// A hidden file name that starts from `name` and that nobody can guess. It is at most 32 bytes longer.
std::string uniqueHiddenName(std::string_view name);

/// The folder of the binary that holds this code, with its closing slash; empty when it is not known.
const std::string& moduleFolder();

std::optional<std::string> environmentVariable(const char* name);

}  // namespace Orvo::os
