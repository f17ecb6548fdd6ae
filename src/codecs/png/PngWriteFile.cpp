#include "codecs/png/PngWriteFile.h"

#include "codecs/png/BufferedFiles.h"
#include "codecs/png/PngWriteFileFrame.h"

namespace Orvo {
namespace {

void encode(PngEncoder& encoder, const PngWriteFileFrame& frame, RowIteratorInterface& rows, DataBuffer& row,
            DataStreamInterface& output) {
    encoder.writeHeader(output);
    for (int y = 0; y < frame.size().y; ++y) {
        rows.copyRow(row);
        rows.nextRow();
        encoder.writeRow(row.data());
    }
    rows.finish();
    encoder.writeEnd();
}

}  // namespace

WriteImageFileFrameInterface* PngWriteFile::createFrame() {
    return releasedOrNull(
        [&] { return std::make_unique<PngWriteFileFrame>(writesToStream() ? nullptr : writableCorrelations()); });
}

int PngWriteFile::write(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) {
    const auto* pngFrame = dynamic_cast<PngWriteFileFrame*>(frame);
    if (written_ || !pngFrame || !rows) return 0;

    // The header and the rows are checked first, so that a bad request leaves the disk as it was.
    checkOutputSet();
    pngFrame->checkWritable();
    PngEncoder encoder(pngFrame->size(), pngFrame->bitDepth(), pngFrame->colorType());
    checkRowsFill(*rows, pngFrame->size(), pngFrame->rowPixelBits());
    std::vector<std::uint8_t> rowBytes(rows->getRowBytes());
    rows->rewind();
    StaticBuffer row(rowBytes.data(), static_cast<int>(rowBytes.size()));
    SideFileWrite sideFiles(file_, pngFrame->size().y, pngFrame->size().x);
    pngFrame->applyTo(encoder, sideFiles);
    deliver<BufferedFileOutput>([&](DataStreamInterface& output) { encode(encoder, *pngFrame, *rows, row, output); });
    sideFiles.keep();
    written_ = true;
    return 0;
}

}  // namespace Orvo
