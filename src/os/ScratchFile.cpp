#include "os/ScratchFile.h"

#include <array>
#include <cstdio>

#include "os/Paths.h"

namespace Orvo::os {

ScratchFile::ScratchFile(std::string_view prefix) : path_(uniqueTemporaryPath(prefix)) {
    // Nothing may fail between making the file and noting that it has to be removed.
    std::array<char, 32> alias{};
    path_.reserve(alias.size());
    file_ = File::createPrivate(path_.c_str());
    if (!file_) return;
    std::snprintf(alias.data(), alias.size(), "/proc/self/fd/%d", file_.descriptor());
    listed_ = !File::openForReading(alias.data()) || !removeFile(path_.c_str());
    if (!listed_) path_ = alias.data();
}

ScratchFile::~ScratchFile() {
    if (listed_) removeFile(path_.c_str());
}

}  // namespace Orvo::os
