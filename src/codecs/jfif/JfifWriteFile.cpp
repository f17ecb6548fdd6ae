#include "codecs/jfif/JfifWriteFile.h"

#include <cstring>
#include <limits>

#include "codecs/CodecFiles.h"
#include "codecs/jfif/JfifStreams.h"
#include "codecs/jfif/JfifWriteFileFrame.h"

namespace Orvo {
namespace {

void describePixels(jpeg_compress_struct& jpeg, const JfifWriteFileFrame& frame) {
    jpeg.image_width = frame.size().x;
    jpeg.image_height = frame.size().y;
    if (frame.colorKind() == ColorKind::Gray) {
        jpeg.in_color_space = JCS_GRAYSCALE;
        jpeg.input_components = 1;
    } else if (frame.colorKind() == ColorKind::Rgb) {
        jpeg.in_color_space = JCS_EXT_RGBX;
        jpeg.input_components = 4;
    } else {
        jpeg.in_color_space = JCS_UNKNOWN;
        jpeg.input_components = 3;
    }
    jpeg_set_defaults(&jpeg);
    jpeg.dct_method = JDCT_FLOAT;
}

/// Densities that the header cannot hold leave it as it is.
void applyDensity(jpeg_compress_struct& jpeg, const JfifDensity& density) {
    const auto fits = [](double value) { return value >= 1 && value < std::numeric_limits<UINT16>::max() + 1; };
    Vector2d value;
    density.getDensity(value.x, value.y);
    if (!fits(value.x) || !fits(value.y)) return;
    jpeg.density_unit = static_cast<UINT8>(density.getJfifUnit());
    jpeg.X_density = static_cast<UINT16>(value.x);
    jpeg.Y_density = static_cast<UINT16>(value.y);
}

void applyProperties(jpeg_compress_struct& jpeg, const JfifWriteFileFrame& frame) {
    for (const auto& property : frame.properties().items()) {
        if (const auto* density = dynamic_cast<const JfifDensity*>(property.get()))
            applyDensity(jpeg, *density);
        else if (const auto* quality = dynamic_cast<const JfifCompression*>(property.get()))
            jpeg_set_quality(&jpeg, quality->getValue(), TRUE);
        else
            writeSideFileOf(*property, frame.size().y, frame.size().x);
    }
}

void writeComments(jpeg_compress_struct& jpeg, const JfifWriteFileFrame& frame) {
    for (const auto& property : frame.properties().items()) {
        const auto* comment = dynamic_cast<const JfifComment*>(property.get());
        if (!comment) continue;
        StringBuffer text;
        comment->getValue(text);
        jpeg_write_marker(&jpeg, JPEG_COM, reinterpret_cast<const JOCTET*>(text.bytes()), text.length());
    }
}

/// libjpeg skips the fourth byte of a pixel by itself only in a colour space that it knows.
void dropFourthBytes(std::uint8_t* row, int columns) {
    for (int x = 1; x < columns; ++x) std::memmove(row + 3 * x, row + 4 * x, 3);
}

/// Rows and columns beyond the frame's are dropped.
void writeRows(jpeg_compress_struct& jpeg, const JfifWriteFileFrame& frame, RowIteratorInterface& rows) {
    const auto [width, height] = frame.size();
    DataBuffer row(rows.getRowBytes());
    rows.rewind();
    const int count = rows.getNumRows();
    const int pixelBytes = frame.colorKind() == ColorKind::Gray ? 1 : 4;
    if (count < height || rows.getNumColumns() < width || row.size() < width * pixelBytes) failAsCorrupt();

    std::memset(row.data(), 0, row.size());
    for (int y = 0; y < count; ++y) {
        rows.copyRow(row);
        rows.nextRow();
        if (y >= height) continue;
        JSAMPROW samples = row.data();
        if (frame.colorKind() == ColorKind::None) dropFourthBytes(samples, width);
        jpeg_write_scanlines(&jpeg, &samples, 1);
    }
    rows.finish();
}

void encode(const JfifWriteFileFrame& frame, RowIteratorInterface& rows, DataStreamInterface& stream) {
    JpegObject<jpeg_compress_struct> jpeg;
    JfifStreamDestination destination(jpeg, stream);
    describePixels(jpeg, frame);
    applyProperties(jpeg, frame);
    jpeg_start_compress(&jpeg, TRUE);
    writeComments(jpeg, frame);
    writeRows(jpeg, frame, rows);
    jpeg_finish_compress(&jpeg);
}

}  // namespace

WriteImageFileFrameInterface* JfifWriteFile::createFrame() {
    try {
        return new JfifWriteFileFrame(*writableCorrelations());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int JfifWriteFile::write(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) {
    const auto* description = dynamic_cast<JfifWriteFileFrame*>(frame);
    if (written_ || !description || !rows) return 0;
    if (stream_) {
        encode(*description, *rows, *stream_);
        stream_->flush();
    } else {
        FileDataStream file(os::File::createOrReplace(diskPathOf(file_).c_str()));
        encode(*description, *rows, file);
        file.close();
    }
    written_ = true;
    return 0;
}

}  // namespace Orvo
