#include "codecs/bmp/BmpWriteFile.h"

#include "codecs/CodecFiles.h"
#include "codecs/bmp/BmpRowWriter.h"
#include "codecs/bmp/BmpWriteFileFrame.h"

namespace Orvo {

WriteImageFileFrameInterface* BmpWriteFile::createFrame() {
    return releasedOrNull([&] { return std::make_unique<BmpWriteFileFrame>(writableCorrelations()); });
}

bool BmpWriteFile::setFile(const FileSpecifier& file) {
    if (!BuiltInWriter::setFile(file)) return false;
    output_.reset();
    output_.emplace(stageFile(os::Existing::Keep));
    if (!output_->file()) output_.reset();
    return output_.has_value();
}

int BmpWriteFile::write(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) {
    const BmpWriteFileFrame& bmpFrame = checked(frame, rows);
    const BmpHeader header = bmpFrame.header();
    SideFileWrite sideFiles(file_, header.height, header.width);
    bmpFrame.writeSideFiles(sideFiles);
    try {
        store(header, bmpFrame.palette(), *rows, bmpFrame.rowPixelBits(), bmpFrame.rowsHoldLevels());
    } catch (...) {
        output_.reset();
        throw;
    }
    sideFiles.keep();
    frameWritten_ = true;
    return 1;
}

const BmpWriteFileFrame& BmpWriteFile::checked(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) const {
    using enum FormatCodecException::Code;
    if (!frame || !rows) fail<FormatCodecException>("NULL parameter", InvalidArgument);
    const auto* bmpFrame = dynamic_cast<const BmpWriteFileFrame*>(frame);
    if (!bmpFrame) fail<FormatCodecException>("Invalid Frame Attributes", InvalidArgument);
    if (!frame->isComplete()) fail<FormatCodecException>("Required Properties Not Set", RequiredPropertiesNotSet);

    const Vector2i size{rows->getNumColumns(), rows->getNumRows()};
    if (size.x < 1 || size.y < 1)
        fail<FormatCodecException>("Invalid RowIterator dimensions", InvalidIteratorDimensions);
    if (size != bmpFrame->size()) fail<FormatCodecException>("RowIterator-Set Parameters mismatch", IteratorMismatch);
    if (!bmpFrame->isConsistent()) fail<FormatCodecException>("Parameters Set mismatch", ParametersMismatch);
    if (frameWritten_) fail<FormatCodecException>("BMP does not support multiple frames", MultipleFrames);
    if (!output_) refuseUnset();
    checkRowsFill(*rows, bmpFrame->size(), bmpFrame->rowPixelBits());
    return *bmpFrame;
}

void BmpWriteFile::store(const BmpHeader& header, std::span<const BmpColor> palette, RowIteratorInterface& rows,
                         int rowBits, bool levels) {
    os::File& output = output_->file();
    if (!output.write(0, &header, sizeof header) || !output.write(sizeof header, palette.data(), palette.size_bytes()))
        failAsCorrupt();
    writeBmpRows(output, header, rows, rowBits, levels);
    place(*output_);
    output_.reset();
}

}  // namespace Orvo
