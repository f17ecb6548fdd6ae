#include "PngFixtures.h"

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
    frame.setPaletteSize(256);
    frame.setPalette(randomBytes(768).data());
}

}  // namespace Orvo::test
