/*
 * Writes one frame as a PNG in two steps that share encoder_. checkFrame() vets the frame, sets
 * the encoder up and loads it with the frame's palette and properties. writePicture() then sends
 * the header, the rows and the end through that same encoder, so it has to follow a checkFrame()
 * that returned a size.
 */
#include "codecs/png/PngWriteFile.h"

#include "codecs/png/PngWriteFileFrame.h"

namespace Orvo {
namespace {

void encode(PngEncoder& encoder, const PngWriteFileFrame& frame, RowIteratorInterface& rows, DataBuffer& row,
            DataStreamInterface& output) {
    encoder.writeHeader(output);
    for (int y = 0; y < frame.size().y; ++y) {
        // The row is copied before nextRow() moves on, and one buffer serves the whole picture.
        rows.copyRow(row);
        rows.nextRow();
        encoder.writeRow(row.data());
    }
    rows.finish();
    encoder.writeEnd();
}

}  // namespace

WriteImageFileFrameInterface* PngWriteFile::createFrame() {
    // A frame for a stream gets no correlations, as there is no file for side files to lie beside.
    return releasedOrNull(
        [&] { return std::make_unique<PngWriteFileFrame>(writesToStream() ? nullptr : writableCorrelations()); });
}

std::optional<Vector2i> PngWriteFile::checkFrame(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) {
    const auto* pngFrame = dynamic_cast<PngWriteFileFrame*>(frame);
    if (framesWritten() > 0 || !pngFrame || !rows) return std::nullopt;
    pngFrame->checkWritable();
    encoder_.reset();
    encoder_.emplace(pngFrame->size(), pngFrame->bitDepth(), pngFrame->colorType());
    checkRowsFill(*rows, pngFrame->size(), pngFrame->rowPixelBits());
    pngFrame->applyTo(*encoder_);
    return pngFrame->size();
}

void PngWriteFile::addSideFiles(WriteImageFileFrameInterface& frame, SideFileWrite& sideFiles) {
    static_cast<const PngWriteFileFrame&>(frame).writeSideFiles(sideFiles);
}

bool PngWriteFile::writePicture(WriteImageFileFrameInterface& frame, RowIteratorInterface& rows, os::File* file) {
    // The unchecked cast holds because checkFrame() turns away a frame of another class.
    const auto& pngFrame = static_cast<const PngWriteFileFrame&>(frame);
    std::vector<std::uint8_t> rowBytes(rows.getRowBytes());
    rows.rewind();
    StaticBuffer row(rowBytes.data(), static_cast<int>(rowBytes.size()));
    deliver(file, [&](DataStreamInterface& output) { encode(*encoder_, pngFrame, rows, row, output); });
    encoder_.reset();
    return true;
}

}  // namespace Orvo
