#pragma once

#include "os/File.h"

namespace Orvo::os {

// What replacing a file takes: what guards the old file is given to the new one, and where that cannot be had, the
// new bytes are copied into the old file.

/// Gives `to` the extended attributes of `from`, its access list among them, and takes from it those that `from` does
/// not have, such as an access list that its folder handed down. Answers false when any of them cannot be read, set
/// or taken, and then `to` may hold some of them.
bool copyAttributes(int from, int to);
/// Gives `to` the flags of `from` that a user can set (no dump, no access times, synchronous writes, compression and
/// the like), and takes from it those of them that `from` does not have, such as those that its folder handed down.
/// Answers false when they could not be set.
bool copyFlags(int from, int to);
/// Whether the folder keeps every name that it is given, so that a file made in it can never be removed.
bool keepsEveryName(const File& folder);

/// A file for the user alone that has no name, beside the files of `folder` where its file system allows that, else
/// in the temporary folder.
File createScratch(const File& folder);
/// Makes `to` hold exactly the bytes of `from`. Room for them is reserved before the first byte is written, so a full
/// disk leaves `to` as it was. Answers 0 or the reason of the failure.
int copyOver(File& to, File& from);
/// A scratch file beside `folder` that holds the bytes of `file`, or a closed one when `file` cannot be read.
File copyOf(const File& file, const File& folder);

}  // namespace Orvo::os
