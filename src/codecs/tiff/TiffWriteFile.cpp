#include "codecs/tiff/TiffWriteFile.h"

#include <cstddef>

#include "codecs/CodecFiles.h"
#include "codecs/tiff/TiffWriteFileFrame.h"

namespace Orvo {

TiffWriteFile::~TiffWriteFile() {
    if (output_ && framesWritten_ == 0) os::removeFile(path_.c_str());
}

WriteImageFileFrameInterface* TiffWriteFile::createFrame() {
    if (!output_) return nullptr;
    return releasedOrNull([&] { return std::make_unique<TiffWriteFileFrame>(writableCorrelations()); });
}

bool TiffWriteFile::setFile(const FileSpecifier& file) {
    if (output_) return file.kind() != FileKind::Disk;
    if (!BuiltInWriter::setFile(file)) return false;
    path_ = diskPathOf(file);
    os::File output = os::File::createNew(path_.c_str());
    if (!output) return false;

    constexpr TIFFHeaderClassic header{TIFF_LITTLEENDIAN, TIFF_VERSION_CLASSIC, 0};
    if (!output.write(0, &header, sizeof header)) {
        os::removeFile(path_.c_str());
        return false;
    }
    output_ = std::move(output);
    link_ = offsetof(TIFFHeaderClassic, tiff_diroff);
    end_ = sizeof header;
    return true;
}

int TiffWriteFile::write(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) {
    auto* own = dynamic_cast<TiffWriteFileFrame*>(frame);
    if (!output_ || !own || !rows) return framesWritten_;
    try {
        if (append(*own, *rows)) return ++framesWritten_;
    } catch (...) {
        dropUncounted();
        throw;
    }
    dropUncounted();
    return framesWritten_;
}

bool TiffWriteFile::append(TiffWriteFileFrame& frame, RowIteratorInterface& rows) {
    const std::optional<TiffDirectoryPlace> place = frame.append(output_, end_, rows);
    if (!place || !linkTo(place->offset) || !output_.confirmWrites()) return false;
    frame.writeSideFiles(file_);
    link_ = place->link;
    end_ = place->end;
    return true;
}

void TiffWriteFile::dropUncounted() {
    // Either step hides the frame from a reader, so one may fail.
    linkTo(0);
    static_cast<void>(output_.resize(end_));
}

bool TiffWriteFile::linkTo(std::uint32_t offset) {
    return output_.write(link_, &offset, sizeof offset);
}

}  // namespace Orvo
