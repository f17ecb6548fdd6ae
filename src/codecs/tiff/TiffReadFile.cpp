/*
 * Finds the frames of a file by following its chain of directories, and opens them by index. The
 * first frame needs only the start of a walk; a higher index needs the list of offsets, which is
 * collected once and kept. Both take their file from openFile().
 */
#include "codecs/tiff/TiffReadFile.h"

#include <unordered_set>

#include "codecs/CodecFiles.h"
#include "codecs/tiff/TiffInputFile.h"
#include "codecs/tiff/TiffReadFileFrame.h"

namespace Orvo {
namespace {

/// Walks along a file's frames. It stops at a directory that cannot be read or was met before, and once the
/// directories take more room than the file has: those of an honest file do not overlap.
class FrameWalk {
public:
    explicit FrameWalk(std::shared_ptr<os::File> file) : file_(std::move(file)) {}

    /// Null at the end.
    std::unique_ptr<TiffInputFile> next() {
        // No offset is known on the first call; later calls go on behind the directory handled
        // last.
        while (std::unique_ptr<TiffInputFile> input = TiffInputFile::open(file_, nextOffset_)) {
            const TiffDirectory& directory = input->directory();
            bytesSeen_ += directory.byteCount();
            // Skipped directories are recorded too, so a loop made of them also ends. A chain of
            // offsets 8, 500 and 8 again stops at its third step.
            if (!visited_.insert(directory.offset()).second || bytesSeen_ > directory.fileSize()) break;
            nextOffset_ = directory.nextOffset();
            const std::uint32_t type = input->longField(TIFFTAG_SUBFILETYPE);
            if (type == 0 || (type & (FILETYPE_REDUCEDIMAGE | FILETYPE_PAGE)) != 0) return input;
        }
        return nullptr;
    }

private:
    std::shared_ptr<os::File> file_;
    std::optional<std::uint64_t> nextOffset_;
    std::unordered_set<std::uint64_t> visited_;
    std::uint64_t bytesSeen_ = 0;
};

}  // namespace

TiffReadFile::TiffReadFile(ImageFormatCodec* codec, const FileSpecifier& file,
                           std::unique_ptr<CorrelationPropertySetIterator> correlations)
    : BuiltInReader(codec, file),
      correlations_(std::move(correlations)),
      opened_(std::make_shared<os::File>(openImageFile(file))) {}

std::shared_ptr<os::File> TiffReadFile::openFile() {
    // Leaves null behind, so the constructor's file is handed out only once.
    if (opened_) return std::exchange(opened_, nullptr);
    return std::make_shared<os::File>(openImageFile(file_));
}

std::unique_ptr<ReadImageFileFrameInterface> TiffReadFile::openFrameAt(int index) {
    std::unique_ptr<TiffInputFile> input;
    if (index == 0)
        input = FrameWalk(openFile()).next();
    else if (index > 0 && index < countFrames())
        input = TiffInputFile::open(openFile(), frameOffsets()[index]);
    if (!input) return nullptr;
    // The frame keeps a reference to the correlations, so this reader must outlive it.
    return std::make_unique<TiffReadFileFrame>(std::move(input), index, *correlations_);
}

const std::vector<std::uint64_t>& TiffReadFile::frameOffsets() {
    if (frameOffsets_) return *frameOffsets_;
    std::vector<std::uint64_t> offsets;
    FrameWalk walk(openFile());
    while (const std::unique_ptr<TiffInputFile> frame = walk.next()) offsets.push_back(frame->directory().offset());
    // Stored only after the whole walk, so an exception leaves no partial list and the next call
    // starts again.
    return frameOffsets_.emplace(std::move(offsets));
}

}  // namespace Orvo
