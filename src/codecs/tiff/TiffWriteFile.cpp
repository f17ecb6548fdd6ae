#include "codecs/tiff/TiffWriteFile.h"

#include <cstddef>

#include "codecs/CodecFiles.h"
#include "codecs/tiff/TiffWriteFileFrame.h"

namespace Orvo {

WriteImageFileFrameInterface* TiffWriteFile::createFrame() {
    if (!output_) return nullptr;
    return releasedOrNull([&] { return std::make_unique<TiffWriteFileFrame>(writableCorrelations()); });
}

bool TiffWriteFile::setFile(const FileSpecifier& file) {
    if (output_) return file.kind() != FileKind::Disk;
    if (!BuiltInWriter::setFile(file)) return false;
    os::StagedFile output = stageFile(os::Existing::Keep);
    constexpr TIFFHeaderClassic header{TIFF_LITTLEENDIAN, TIFF_VERSION_CLASSIC, 0};
    if (!output.file() || !output.file().write(0, &header, sizeof header)) return false;
    output_.emplace(std::move(output));
    link_ = offsetof(TIFFHeaderClassic, tiff_diroff);
    end_ = sizeof header;
    return true;
}

int TiffWriteFile::write(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) {
    auto* own = dynamic_cast<TiffWriteFileFrame*>(frame);
    if (!output_ || !own || !rows) return framesWritten_;
    own->checkWritable();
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
    os::File& output = output_->file();
    const std::optional<TiffDirectoryPlace> place = frame.append(output, end_, rows);
    if (!place || !linkTo(place->offset) || !output.confirmWrites()) return false;
    SideFileWrite sideFiles(file_, frame.size().y, frame.size().x);
    frame.writeSideFiles(sideFiles);
    // The first frame makes the file whole, so only now does it get its name. Later ones are linked in last.
    if (framesWritten_ == 0 && !output_->place()) {
        output_.reset();
        return false;
    }
    sideFiles.keep();
    link_ = place->link;
    end_ = place->end;
    return true;
}

void TiffWriteFile::dropUncounted() {
    // Either step hides the frame from a reader, so one may fail.
    if (!output_) return;
    linkTo(0);
    static_cast<void>(output_->file().resize(end_));
}

bool TiffWriteFile::linkTo(std::uint32_t offset) {
    return output_->file().write(link_, &offset, sizeof offset);
}

}  // namespace Orvo
