#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <system_error>

#include "os/File.h"

namespace Orvo::os {

/// What placing a staged file does to a file that already has the target's name.
enum class Existing : int { Replace = 0, Keep = 1 };

/// A new file that takes the target's name only when it is placed. Until then, and whatever fails, a file of that name
/// stays as it was. One that is never placed goes with this object, and so does anything that it made on the way;
/// only a crash can leave something behind, under a hidden name.
///
/// The kernel decides whether a file may be replaced: it is opened for writing through the name as given, as an
/// in-place write would open it, so that its permissions, its access list, links and the guards of a shared folder, a
/// read-only file system and an immutable flag apply. Mostly the new file is written under a hidden name beside the
/// old one and swapped in, so that a crash never leaves half a picture. That happens only where it gets the old
/// file's owner, group, permissions, extended attributes (its access list among them) and flags, and none that the
/// folder would give it, and where the old file can be kept under a second hidden name until the new one is whole.
/// Elsewhere, as for a link, a file with other hard links, a folder that keeps every name it is given or a file
/// whose owner this process cannot give away, the new file is written into a scratch file and copied into the old one
/// through the descriptor that the kernel opened, once room for it is reserved. A new file gets the permissions of any
/// new file, under the umask, and the folder's default access list; in a folder that keeps every name, it too is
/// written into a scratch file, and made under its name only when it is placed.
class StagedFile {
public:
    /// file() is not open, and error() says why, when the target is no regular file; when it exists and `existing`
    /// keeps it, or the kernel refuses to open it for writing; or when no file can be made to write into.
    StagedFile(const char* target, Existing existing);
    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&&) = delete;
    ~StagedFile();

    /// Whether a new file could be staged and placed at `target`: nothing has the name, and its folder takes a new
    /// file. Nothing is made under the name, nor under any other where a file without a name can be had.
    static bool canCreate(const char* target);

    /// The file to write into. Stays open once the file is placed, and a new file is then the placed one.
    File& file() { return file_; }
    const File& file() const { return file_; }
    std::error_code error() const { return {error_, std::generic_category()}; }

    /// Gives the file the target's name. Only a file that replaces another is first flushed to the disk, so that a
    /// crash cannot leave an empty file where the old one was; a new one had nothing under its name to lose. Answers
    /// false, with error() saying why, when the file could not be placed; the target is then unchanged.
    [[nodiscard]] bool place();
    /// Undoes place(): a new file loses the name, and a replaced one gets it back, or its bytes where it was written
    /// in place. Where that cannot be had, the new file keeps the name, so that one of the two is always there.
    void takeBack();

private:
    bool fail(int error);
    bool openTarget(const std::string& target, const struct stat& named, struct stat& opened);
    bool stageBeside(const struct stat& old);
    bool keepsWhatGuards(const struct stat& old, const struct stat& made);
    bool placeNew();
    bool placeOver();
    bool copyIntoTarget();
    void removeStaged();
    bool isOwn(const char* name) const;
    void noteIdentity();

    File folder_;
    std::string name_;    ///< of the target, in the folder
    std::string staged_;  ///< the hidden name in the folder, until the file is placed, or the replaced file's after
    std::string backup_;  ///< a second name of the replaced file, where the two names could not be swapped
    Existing existing_;
    bool replaces_ = false;  ///< whether the target existed
    bool inPlace_ = false;   ///< whether the target is written through target_ rather than renamed over
    bool placed_ = false;
    bool swapped_ = false;  ///< whether the replaced file is kept under the hidden name, until this object goes
    File file_;
    File target_;  ///< the replaced file, as the kernel opened it for writing, or the new one made in place
    File old_;     ///< a copy of the bytes that an in-place write replaced, which takeBack() writes back
    dev_t device_ = 0;
    ino_t inode_ = 0;
    int error_ = 0;
};

}  // namespace Orvo::os
