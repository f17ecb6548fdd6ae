#include "codecs/png/PngWriteFile.h"

#include "codecs/png/BufferedFiles.h"
#include "codecs/png/PngWriteFileFrame.h"
#include "core/Bytes.h"

namespace Orvo {
namespace {

/// Rewinds `rows` and answers a buffer for them. Throws FormatCodecException when they cannot fill the frame.
std::vector<std::uint8_t> startRows(RowIteratorInterface& rows, const PngWriteFileFrame& frame) {
    const int rowBytes = rows.getRowBytes();
    rows.rewind();
    const auto neededBytes = divideRoundingUp<std::int64_t>(std::int64_t{frame.size().x} * frame.rowPixelBits(), 8);
    if (rows.getNumRows() < frame.size().y || rows.getNumColumns() < frame.size().x || rowBytes < neededBytes)
        failAsCorrupt();
    return std::vector<std::uint8_t>(rowBytes);
}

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
    return new PngWriteFileFrame(stream_ ? nullptr : writableCorrelations());
}

int PngWriteFile::write(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) {
    const auto* pngFrame = dynamic_cast<PngWriteFileFrame*>(frame);
    if (written_ || !pngFrame || !rows) return 0;

    // The header and the rows are checked first, so that a bad request leaves the disk as it was.
    pngFrame->checkWritable();
    PngEncoder encoder(pngFrame->size(), pngFrame->bitDepth(), pngFrame->colorType());
    std::vector<std::uint8_t> rowBytes = startRows(*rows, *pngFrame);
    StaticBuffer row(rowBytes.data(), static_cast<int>(rowBytes.size()));
    pngFrame->applyTo(encoder);
    if (stream_) {
        encode(encoder, *pngFrame, *rows, row, *stream_);
        stream_->flush();
    } else {
        BufferedFileOutput output(os::File::createOrReplace(diskPathOf(file_).c_str()));
        encode(encoder, *pngFrame, *rows, row, output);
        output.close();
    }
    written_ = true;
    return 0;
}

}  // namespace Orvo
