#pragma once

#include <orvo/StringBuffer.h>

namespace Orvo {

enum class FileKind : int {
    Disk = 0,  ///< the path names a file
    Other = 1  ///< anything else: codecs refuse it, and no side file is sought for it
};

/// Names a file for the codecs.
class ORVO_API FileSpecifier {
public:
    /// An empty path of kind FileKind::Other.
    FileSpecifier() = default;
    FileSpecifier(const StringBuffer& path, FileKind kind);
    FileSpecifier(const FileSpecifier&) = default;
    virtual ~FileSpecifier();

    /// The specifier of the file on disk at `path`.
    static FileSpecifier onDisk(std::string_view path);

    virtual FileKind kind() const;
    virtual const StringBuffer& path() const;
    virtual FileSpecifier& operator=(const FileSpecifier& other);
    /// Equal kinds, tags and bytes. Paths are not normalised.
    virtual bool operator==(const FileSpecifier& other) const;
    /// Replaces the path and the kind.
    virtual void set(const StringBuffer& path, FileKind kind);

private:
    StringBuffer path_;
    FileKind kind_ = FileKind::Other;
};

}  // namespace Orvo
