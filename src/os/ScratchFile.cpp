#include "os/ScratchFile.h"

#include <array>
#include <cstdio>

#include "os/Paths.h"

namespace Orvo::os {
namespace {

using Alias = std::array<char, 32>;

/// Writes the name by which the system opens the file again, and answers whether it does.
bool reopens(const File& file, Alias& alias) {
    std::snprintf(alias.data(), alias.size(), "/proc/self/fd/%d", file.descriptor());
    return bool(File::openForReading(alias.data()));
}

}  // namespace

ScratchFile::ScratchFile(std::string_view prefix) : path_(uniqueTemporaryPath(prefix)) {
    Alias alias{};
    path_.reserve(alias.size());
    file_ = File::createNameless(temporaryFolder().c_str());
    if (file_ && reopens(file_, alias)) {
        path_ = alias.data();
        return;
    }

    // Nothing may fail between making the file and noting that it has to be removed.
    file_ = File::createPrivate(path_.c_str());
    if (!file_) return;
    listed_ = !reopens(file_, alias) || !removeFile(path_.c_str());
    if (!listed_) path_ = alias.data();
}

ScratchFile::~ScratchFile() {
    if (listed_) removeFile(path_.c_str());
}

}  // namespace Orvo::os
