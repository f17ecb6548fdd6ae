#pragma once

#include <string>
#include <system_error>

#include "os/File.h"

namespace Orvo::os {

/// What placing a staged file does to a file that already has the target's name.
enum class Existing : int { Replace = 0, Keep = 1 };

/// A new file that is written under a hidden name in the folder of its target, and takes the target's name only when
/// it is placed. Until then, and whatever fails, a file of that name stays as it was. One that is never placed goes
/// with this object; only a crash can leave it behind, under its hidden name.
///
/// A file that replaces another gets that one's permissions (not its owner, nor its other names); else it gets those
/// of any new file, under the umask. A link as the target stands for the file that it names, which is replaced in
/// its own folder, so the link stays.
class StagedFile {
public:
    /// file() is not open, and error() says why, when the target is no regular file, when it exists and `existing`
    /// keeps it, or when its folder takes no new file.
    StagedFile(const char* target, Existing existing);
    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&&) = delete;
    ~StagedFile();

    /// May be moved out, to be written and closed elsewhere.
    File& file() { return file_; }
    std::error_code error() const { return {error_, std::generic_category()}; }

    /// Gives the file the target's name, once what was written to it is on the disk. A file still open here stays
    /// open. Answers false, with error() saying why, when the file could not be placed; the target is then unchanged.
    [[nodiscard]] bool place();

private:
    bool fail(int error);
    void removeStaged();

    File folder_;
    std::string name_;    ///< of the target, in the folder
    std::string staged_;  ///< the hidden name in the folder, until the file is placed
    Existing existing_;
    File file_;
    int error_ = 0;
};

}  // namespace Orvo::os
