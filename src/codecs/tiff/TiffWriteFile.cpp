/*
 * Builds a TIFF of many frames by appending each behind the counted ones and then hanging its
 * directory on the chain. After writePicture() has done both, frameCounted() moves link_ and end_
 * past the new frame, or dropPicture() ends the chain at link_ again and cuts the file back to
 * end_. Both positions therefore describe counted frames only, while the new frame's place waits
 * in appended_.
 */
#include "codecs/tiff/TiffWriteFile.h"

#include <cstddef>

#include "codecs/tiff/TiffWriteFileFrame.h"

namespace Orvo {

WriteImageFileFrameInterface* TiffWriteFile::createFrame() {
    return releasedOrNull([&] { return std::make_unique<TiffWriteFileFrame>(writableCorrelations()); });
}

bool TiffWriteFile::setFile(const FileSpecifier& file) {
    // With an output in hand nothing is opened: a disk path is refused, and other kinds are
    // accepted without effect.
    if (hasOutput()) return file.kind() != FileKind::Disk;
    end_ = 0;
    return BuiltInWriter::setFile(file);
}

std::optional<Vector2i> TiffWriteFile::checkFrame(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) {
    const auto* own = dynamic_cast<TiffWriteFileFrame*>(frame);
    if (!own || !rows) return std::nullopt;
    own->checkWritable();
    return own->size();
}

void TiffWriteFile::addSideFiles(WriteImageFileFrameInterface& frame, SideFileWrite& sideFiles) {
    static_cast<const TiffWriteFileFrame&>(frame).writeSideFiles(sideFiles);
}

bool TiffWriteFile::writePicture(WriteImageFileFrameInterface& frame, RowIteratorInterface& rows, os::File* file) {
    // Until a frame counts, the file is a new one, also after a first frame that failed took the last one with it.
    if (framesWritten() == 0) {
        // The directory offset starts as 0, for no directory. It stands at byte 4 of the 8, so
        // link_ becomes 4 and end_ becomes 8.
        constexpr TIFFHeaderClassic header{TIFF_LITTLEENDIAN, TIFF_VERSION_CLASSIC, 0};
        if (!file->write(0, &header, sizeof header)) failToWrite(*file);
        link_ = offsetof(TIFFHeaderClassic, tiff_diroff);
        end_ = sizeof header;
    }
    auto& own = static_cast<TiffWriteFileFrame&>(frame);
    appended_ = own.append(*file, end_, rows);
    if (!appended_ && own.hasFailedOnDisk()) failToWrite(*file);
    // The link comes last, so that the chain does not lead to a directory that is only partly
    // written.
    if (appended_ && !linkTo(*file, appended_->offset)) failToWrite(*file);
    return appended_.has_value();
}

void TiffWriteFile::dropPicture(os::File* file) {
    // Either step hides the frame from a reader, so one may fail.
    appended_.reset();
    if (end_ == 0) return;
    static_cast<void>(linkTo(*file, 0));
    static_cast<void>(file->resize(end_));
}

void TiffWriteFile::frameCounted() {
    link_ = appended_->link;
    end_ = appended_->end;
    appended_.reset();
}

bool TiffWriteFile::linkTo(os::File& file, std::uint32_t offset) const {
    return file.write(link_, &offset, sizeof offset);
}

}  // namespace Orvo
