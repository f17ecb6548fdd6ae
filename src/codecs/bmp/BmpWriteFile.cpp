/*
 * Checks a frame and its rows against what a bitmap can hold, and writes the frame's side files
 * and picture. checkFrame() establishes the frame's type and consistency, on which the unchecked
 * casts in addSideFiles() and writePicture() rest, so it has to pass before either runs.
 */
#include "codecs/bmp/BmpWriteFile.h"

#include "codecs/bmp/BmpRowWriter.h"
#include "codecs/bmp/BmpWriteFileFrame.h"

namespace Orvo {

WriteImageFileFrameInterface* BmpWriteFile::createFrame() {
    return releasedOrNull([&] { return std::make_unique<BmpWriteFileFrame>(writableCorrelations()); });
}

std::optional<Vector2i> BmpWriteFile::checkFrame(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) {
    using enum FormatCodecException::Code;
    if (!frame || !rows) fail<FormatCodecException>("NULL parameter", InvalidArgument);
    const auto* bmpFrame = dynamic_cast<const BmpWriteFileFrame*>(frame);
    if (!bmpFrame) fail<FormatCodecException>("Invalid Frame Attributes", InvalidArgument);
    if (!frame->isComplete()) refuseUnset();

    const Vector2i size{rows->getNumColumns(), rows->getNumRows()};
    if (size.x < 1 || size.y < 1)
        fail<FormatCodecException>("Invalid RowIterator dimensions", InvalidIteratorDimensions);
    if (size != bmpFrame->size()) refuseRowsMismatch();
    // Must precede rowPixelBits() and header(), which need a consistent frame: the former follows
    // the result of a lookup without testing it.
    if (!bmpFrame->isConsistent()) refuseMismatch();
    if (framesWritten() > 0) fail<FormatCodecException>("BMP does not support multiple frames", MultipleFrames);
    checkRowsFill(*rows, bmpFrame->size(), bmpFrame->rowPixelBits());
    // Built for its checks alone, so that a picture too large for the format is refused before
    // writePicture() starts.
    static_cast<void>(bmpFrame->header());
    return bmpFrame->size();
}

void BmpWriteFile::addSideFiles(WriteImageFileFrameInterface& frame, SideFileWrite& sideFiles) {
    static_cast<const BmpWriteFileFrame&>(frame).writeSideFiles(sideFiles);
}

bool BmpWriteFile::writePicture(WriteImageFileFrameInterface& frame, RowIteratorInterface& rows, os::File* file) {
    const auto& bmpFrame = static_cast<const BmpWriteFileFrame&>(frame);
    const BmpHeader header = bmpFrame.header();
    const std::span<const BmpColor> palette = bmpFrame.palette();
    // The palette goes directly behind the header, as `dataOffset` assumes, and the first write
    // that fails stops the rest.
    if (!file->write(0, &header, sizeof header) || !file->write(sizeof header, palette.data(), palette.size_bytes()) ||
        !writeBmpRows(*file, header, rows, bmpFrame.rowPixelBits(), bmpFrame.rowsHoldLevels()))
        failToWrite(*file);
    return true;
}

}  // namespace Orvo
