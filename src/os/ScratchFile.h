#pragma once

#include <string>
#include <string_view>

#include "os/File.h"

namespace Orvo::os {

/// A private file in the temporary folder that can be opened again by its path, and that goes with this object.
///
/// Where the system can name a file by its descriptor, the path is that name. The file then has no entry in the
/// folder at all where the file system allows it, so that not even a crash leaves it behind; elsewhere its entry is
/// dropped as soon as it is made.
class ScratchFile {
public:
    /// file() is not open when it could not be made.
    explicit ScratchFile(std::string_view prefix);
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ~ScratchFile();

    File& file() { return file_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    File file_;
    bool listed_ = false;
};

}  // namespace Orvo::os
