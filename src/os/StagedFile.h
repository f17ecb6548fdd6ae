#pragma once

#include <sys/types.h>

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
/// A file is replaced only where this process could open it for writing, so that its permissions, its access list, a
/// read-only file system and an immutable flag still guard it. The new one gets its owner, its group and its
/// permissions, but not its other names; where the process may not give it that owner and group, the file is not
/// replaced, since they could no longer use it. A new file gets the permissions of any new file, under the umask. A
/// link as the target stands for the file that it names, which is replaced in its own folder, so the link stays.
class StagedFile {
public:
    /// file() is not open, and error() says why, when the target is no regular file; when it exists and `existing`
    /// keeps it, or could not be replaced as said above; or when its folder takes no new file.
    StagedFile(const char* target, Existing existing);
    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&&) = delete;
    ~StagedFile();

    /// Stays open, also once the file is placed.
    File& file() { return file_; }
    const File& file() const { return file_; }
    std::error_code error() const { return {error_, std::generic_category()}; }

    /// Gives the file the target's name. Only a file that replaces another is first flushed to the disk, so that a
    /// crash cannot leave an empty file where the old one was; a new one had nothing under its name to lose. Answers
    /// false, with error() saying why, when the file could not be placed; the target is then unchanged.
    [[nodiscard]] bool place();
    /// Undoes place(): a new file loses the name, and a replaced one gets it back, unless the file system could not
    /// swap the two names when the file was placed.
    void takeBack();

private:
    bool fail(int error);
    void removeStaged();
    bool isOwn(const char* name) const;

    File folder_;
    std::string name_;    ///< of the target, in the folder
    std::string staged_;  ///< the hidden name in the folder, until the file is placed, or the replaced file's after
    Existing existing_;
    bool replaces_ = false;  ///< whether the target existed
    bool placed_ = false;
    bool swapped_ = false;  ///< whether the replaced file is kept under the hidden name, until this object goes
    File file_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    int error_ = 0;
};

}  // namespace Orvo::os
