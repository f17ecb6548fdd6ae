/*
 * Encodes a single frame as a JPEG with libjpeg. checkFrame does the refusing, and the unchecked
 * casts in writePicture and addSideFiles rest on its dynamic_cast. encode follows the order that
 * libjpeg demands: picture layout and defaults, then density and quality, start, comments, rows,
 * finish. An error inside libjpeg arrives as an exception from JpegObject, so no step looks at a
 * return value.
 */
#include "codecs/jfif/JfifWriteFile.h"

#include <cstring>
#include <limits>

#include "codecs/CodecFiles.h"
#include "codecs/jfif/JfifStreams.h"
#include "codecs/jfif/JfifWriteFileFrame.h"

namespace Orvo {
namespace {

// The codec answers for the sides that libjpeg takes.
static_assert(isJfifSide(JPEG_MAX_DIMENSION) && !isJfifSide(JPEG_MAX_DIMENSION + 1));

/// Throws FormatCodecException for what libjpeg would refuse only once the output is open.
void checkEncodable(JfifWriteFileFrame& frame, RowIteratorInterface& rows) {
    if (!frame.isComplete()) refuseUnset();
    // isComplete has already turned away sides of zero or less, so this catches the long ones:
    // 65,500 passes, 65,501 does not.
    if (!isJfifSide(frame.size().x) || !isJfifSide(frame.size().y)) refuseMismatch();
    // The widths match input_components in describePixels: libjpeg reads 1 byte a pixel for gray
    // and 4 for RGB, straight from the row.
    checkRowsFill(rows, frame.size(), frame.colorKind() == ColorKind::Gray ? 8 : 32);
    // The length of a marker counts its own two bytes.
    constexpr int maxMarkerData = std::numeric_limits<UINT16>::max() - 2;
    for (const auto& property : frame.properties().items()) {
        if (const auto* comment = dynamic_cast<const JfifComment*>(property.get())) {
            StringBuffer text;
            comment->getValue(text);
            // 65,535 - 2 = 65,533 bytes still fit. For more, jpeg_write_marker would raise its
            // error only after jpeg_start_compress.
            if (text.length() > maxMarkerData) failAsCorrupt();
        }
    }
}

void describePixels(jpeg_compress_struct& jpeg, const JfifWriteFileFrame& frame) {
    jpeg.image_width = frame.size().x;
    jpeg.image_height = frame.size().y;
    const bool gray = frame.colorKind() == ColorKind::Gray;
    jpeg.in_color_space = gray ? JCS_GRAYSCALE : JCS_EXT_RGBX;
    jpeg.input_components = gray ? 1 : 4;
    // Reads in_color_space, so that must be set first, and resets quality, density and DCT method,
    // so those must come later.
    jpeg_set_defaults(&jpeg);
    jpeg.dct_method = JDCT_FLOAT;
}

/// Densities that the header cannot hold, which only a file's can be, leave it as it is.
void applyDensity(jpeg_compress_struct& jpeg, const JfifDensity& density) {
    if (!density.isWritable()) return;
    jpeg.density_unit = static_cast<UINT8>(density.getJfifUnit());
    jpeg.X_density = static_cast<UINT16>(density.density().x);
    jpeg.Y_density = static_cast<UINT16>(density.density().y);
}

void applyProperties(jpeg_compress_struct& jpeg, const JfifWriteFileFrame& frame) {
    for (const auto& property : frame.properties().items()) {
        if (const auto* density = dynamic_cast<const JfifDensity*>(property.get()))
            applyDensity(jpeg, *density);
        else if (const auto* quality = dynamic_cast<const JfifCompression*>(property.get()))
            jpeg_set_quality(&jpeg, quality->getValue(), TRUE);
    }
}

// libjpeg takes markers only between jpeg_start_compress and the first scanline. Each comment
// becomes a COM marker of its own.
void writeComments(jpeg_compress_struct& jpeg, const JfifWriteFileFrame& frame) {
    for (const auto& property : frame.properties().items()) {
        const auto* comment = dynamic_cast<const JfifComment*>(property.get());
        if (!comment) continue;
        StringBuffer text;
        comment->getValue(text);
        jpeg_write_marker(&jpeg, JPEG_COM, reinterpret_cast<const JOCTET*>(text.bytes()), text.length());
    }
}

/// Rows and columns beyond the frame's are dropped.
void writeRows(jpeg_compress_struct& jpeg, const JfifWriteFileFrame& frame, RowIteratorInterface& rows) {
    DataBuffer row(rows.getRowBytes());
    rows.rewind();
    const int count = rows.getNumRows();
    std::memset(row.data(), 0, row.size());
    for (int y = 0; y < count; ++y) {
        rows.copyRow(row);
        rows.nextRow();
        // Surplus rows are still fetched, so the iterator runs to its end, but libjpeg gets no
        // more than image_height: of 10 rows for a frame of 8, rows 8 and 9 are skipped.
        if (y >= frame.size().y) continue;
        JSAMPROW samples = row.data();
        jpeg_write_scanlines(&jpeg, &samples, 1);
    }
    rows.finish();
}

void encode(const JfifWriteFileFrame& frame, RowIteratorInterface& rows, DataStreamInterface& stream) {
    // Declared first, so that it outlives the destination attached to it, also when a step throws.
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
    return releasedOrNull([&] { return std::make_unique<JfifWriteFileFrame>(*writableCorrelations()); });
}

std::optional<Vector2i> JfifWriteFile::checkFrame(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) {
    auto* description = dynamic_cast<JfifWriteFileFrame*>(frame);
    if (framesWritten() > 0 || !description || !rows) return std::nullopt;
    checkEncodable(*description, *rows);
    return description->size();
}

void JfifWriteFile::addSideFiles(WriteImageFileFrameInterface& frame, SideFileWrite& sideFiles) {
    for (const auto& property : static_cast<JfifWriteFileFrame&>(frame).properties().items()) sideFiles.add(*property);
}

bool JfifWriteFile::writePicture(WriteImageFileFrameInterface& frame, RowIteratorInterface& rows, os::File* file) {
    deliver(file, [&](DataStreamInterface& output) { encode(static_cast<JfifWriteFileFrame&>(frame), rows, output); });
    return true;
}

}  // namespace Orvo
