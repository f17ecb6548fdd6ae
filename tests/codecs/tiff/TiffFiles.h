#pragma once

#include <orvo/CompoundProperties.h>
#include <tiffio.h>

#include <functional>

#include "codecs/tiff/TiffFormatCodec.h"
#include "support/Frames.h"
#include "support/HandmadeTiff.h"

namespace Orvo::test {

/// A directory for libtiff to write, filled with noise.
struct Stored {
    int rowBytes(int pixels) const { return (pixels * bits * samples + 7) / 8; }
    /// The samples, row after row.
    Bytes noise() const { return randomBytes(std::size_t(rowBytes(size.x)) * size.y); }

    int photometric = PHOTOMETRIC_MINISBLACK;
    int bits = 8;
    int samples = 1;
    std::vector<std::uint16_t> extraSamples{};
    int compression = COMPRESSION_NONE;
    Vector2i size{45, 37};
    Vector2i tile{};
    int rowsPerStrip = 10;
    std::function<void(TIFF*)> moreTags{};
};

template <class Property>
std::unique_ptr<Property> as(FormatCodecPropertyInterface* property) {
    auto* wanted = dynamic_cast<Property*>(property);
    if (wanted) return own(wanted);
    delete property;
    throw std::runtime_error("there is no property of that class");
}

/// Each test has one file, "image.tif".
class TiffTest : public testing::Test {
protected:
    using Frame = std::unique_ptr<ReadImageFileFrameInterface>;
    using Draft = std::unique_ptr<WriteImageFileFrameInterface>;

    /// `mode` is libtiff's.
    void store(const std::vector<Stored>& directories, const char* mode = "w");
    /// A frame of a new reader, which lasts as long as the test.
    Frame open(int index = 0);
    Frame open(const Stored& directory, const char* mode = "w");
    Frame open(const Handmade& directory, bool bigEndian = false);
    int countFrames() { return own(codec.openForRead(file))->getNumFrames(); }

    /// Starts the file anew.
    std::unique_ptr<WriteImageFileInterface> newWriter();
    /// A palette frame has the first 10 of `colors`.
    Draft draft(WriteImageFileInterface& writer, const Vector2i& size, ColorKind kind, int fileBits);
    static int write(WriteImageFileInterface& writer, const Draft& frame, const Raster& pixels);

    TiffFormatCodec codec;
    ScratchFolder folder;
    const std::string path = folder.path("image.tif");
    const FileSpecifier file = folder.file("image.tif");
    const Bytes colors = randomBytes(3 * 256);

private:
    std::vector<std::unique_ptr<ReadImageFileInterface>> readers_;
};

/// Selects the compression of that name.
void setCompression(WriteImageFileFrameInterface& frame, std::string_view name);
/// `extent` is the edge of a tile or the rows of a strip.
void setOrganization(WriteImageFileFrameInterface& frame, Organization organization, int extent);

/// The pixels of a frame, put together from its direct tiles.
Raster readTiles(ReadImageFileFrameInterface& frame);
/// A region, through an iterator of its own.
Raster readRegion(ReadImageFileFrameInterface& frame, const Vector2i& origin, const Vector2i& size);

}  // namespace Orvo::test
