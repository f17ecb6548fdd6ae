/*
 * Sets up PNG frames for tests and writes them to memory. Draft joins codec, stream, writer and
 * frame, and describe() also serves frames made elsewhere.
 */
#include "PngFixtures.h"

#include <algorithm>

namespace Orvo::test {

Draft::Draft(ColorKind kind, int dataBits, int fileBits, const Vector2i& size)
    : writer(codec.createStreamWriteFile(&stream)), frame(writer->createFrame()) {
    describe(*frame, kind, dataBits, fileBits, size);
}

Bytes Draft::write(const Raster& pixels) {
    RasterIterator rows(pixels);
    EXPECT_EQ(writer->writeFrame(frame.get(), &rows), 0);
    return stream.bytes;
}

void describe(WriteImageFileFrameInterface& frame, ColorKind kind, int dataBits, int fileBits, const Vector2i& size) {
    frame.setDimensions(size.y, size.x);
    frame.setDataModelKind(kind);
    frame.setDataBitsPerPixel(dataBits);
    frame.setFileBitsPerPixel(fileBits);
    if (kind != ColorKind::Palette) return;
    // As many colours as the file's indices can name: 256 where they have 8 bits or more.
    frame.setPaletteSize(1 << std::clamp(fileBits, 1, 8));
    // 768 bytes are 256 colours of three bytes, enough for each size: 4 file bits give 1 << 4 = 16
    // colours.
    frame.setPalette(randomBytes(768).data());
}

}  // namespace Orvo::test
