// What the tests of saving share: the four writers, a picture to save, ways to look at what a save left, children
// that run as another user or on a disk of their own, and a seam through which the disk's answers can be changed.
#pragma once

#include <orvo/Correlation.h>
#include <orvo/ImageFormatCodec.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/Child.h"
#include "support/Frames.h"
#include "support/Support.h"

namespace Orvo::test {

/// What the program asks of the disk, for as long as a test sets it: the program's own definitions of the calls take
/// the place of the system's, and pass them on.
struct DiskSeam {
    std::vector<std::string>* events = nullptr;       ///< "fsync", and "name NAME" for each rename
    bool refuseSwaps = false;                         ///< names are not swapped, as on file systems that cannot
    bool refuseLinks = false;                         ///< nor is any second name made, as on those that have none
    std::function<void(const char*)> beforeRemoving;  ///< is told of each name that is about to be removed
};

DiskSeam& disk();

/// Sets disk() while it lasts.
class DiskChange {
public:
    explicit DiskChange(DiskSeam change) { disk() = std::move(change); }
    DiskChange(const DiskChange&) = delete;
    ~DiskChange() { disk() = {}; }
};

constexpr uid_t nobody = 65534;

struct Format {
    const char* name;
    ImageFormatCodec& codec;
    std::string file;
    std::string worldFile;
    bool replaces;  ///< a file of the target's name, which BMP and TIFF never do
};

void PrintTo(const Format& format, std::ostream* out);
const std::vector<Format>& formats();
/// PNG and JPEG, which replace files.
std::vector<Format> replacingFormats();

const Raster& pixels();

constexpr Vector3d origin{500'000.25, 4'200'000.75, 0};

/// Hands the rows of a raster, pixels() unless another is given, to a writer, and calls `look` before each with its
/// number.
class LookedAtRows final : public RasterIterator {
public:
    explicit LookedAtRows(std::function<void(int)> look = {}, const Raster& raster = pixels())
        : RasterIterator(raster), look_(std::move(look)) {}

    void copyRow(DataBuffer& row) override;
    void rewind() override;

private:
    std::function<void(int)> look_;
    int row_ = 0;
};

void setOrigin(WriteImageFileFrameInterface& frame, const Vector3d& place);

/// Saves the rows as an RGB picture at `path`, georeferenced unless `place` is empty. Answers what writeFrame()
/// answers, or nothing when the writer has no frame for it.
std::optional<int> save(const Format& format, const std::string& path, RowIteratorInterface& rows,
                        const std::optional<Vector3d>& place = origin);
std::optional<int> save(const Format& format, const std::string& path, const std::optional<Vector3d>& place = origin);

/// R, G, B and 255 for each pixel, as the format's own library reads the file. BMP has none, so its reader stands in.
Raster readBack(const Format& format, const std::string& path);
/// What a file of pixels() reads back as.
Raster saved(const Format& format);

/// The six numbers of a world file.
std::vector<double> numbersOf(const std::string& path);

struct Status {
    uid_t owner;
    gid_t group;
    mode_t mode;

    bool operator==(const Status&) const = default;
};

void PrintTo(const Status& status, std::ostream* out);
Status statusOf(const std::string& path);

/// The names in the folder, hidden ones too.
std::vector<std::string> namesIn(const ScratchFolder& folder);

/// Whether `work` throws FileIOException with that code and message.
template <class Work>
testing::AssertionResult refusedWith(FileIOException::Code code, const std::string& message, Work&& work) {
    return throws<FileIOException>(code, work, message);
}

/// A folder of its own file system, of `bytes` at most, in a mount namespace of the child's own.
bool mountSmallDisk(const std::string& folder, std::size_t bytes);
bool makeReadOnly(const std::string& folder);

}  // namespace Orvo::test
