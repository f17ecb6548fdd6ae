/*
 * Makes the files that the TIFF tests read, and reads frames back in the ways that they compare.
 * `store` writes directories with libtiff alone, so that reading is tested apart from the codec's
 * writer, while `newWriter`, `draft` and `write` go through that writer. The `open` overloads that
 * take a directory first replace the fixture's file and then read its frame 0.
 */
#include "TiffFiles.h"

#include <algorithm>

namespace Orvo::test {
namespace {

// The order matters to libtiff: the color map's length follows from the bits per sample, extra
// samples are checked against the samples per pixel, and a compression scheme's own tags exist
// only once that scheme is set. `moreTags` comes last and can therefore use or replace everything
// before it.
void setTags(TIFF* tiff, const Stored& stored) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, stored.size.x);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, stored.size.y);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, stored.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, stored.samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, stored.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, stored.compression);
    if (!stored.extraSamples.empty())
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, int(stored.extraSamples.size()), stored.extraSamples.data());
    if (stored.photometric == PHOTOMETRIC_PALETTE) {
        // From black to white.
        std::vector<std::uint16_t> map(1 << stored.bits);
        // With 4 bits, entry 1 becomes 65535 / 15 = 4369 and entry 15 becomes 65535.
        for (std::size_t i = 0; i < map.size(); ++i) map[i] = i * 65535 / (map.size() - 1);
        TIFFSetField(tiff, TIFFTAG_COLORMAP, map.data(), map.data(), map.data());
    }
    if (stored.tile.x > 0) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, stored.tile.x);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, stored.tile.y);
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, stored.rowsPerStrip);
    }
    if (stored.moreTags) stored.moreTags(tiff);
}

// Cuts the noise into blocks, left to right and then down, which is the order in which libtiff
// numbers them. Offsets count bytes, so a tile's row must end on a whole byte. At 45 by 37 samples
// of 8 bits, the last tile of 16 by 16 takes 13 columns and 5 rows and stays zero elsewhere; the
// last strip of 10 rows is written with just 7.
void storeBlocks(TIFF* tiff, const Stored& stored) {
    const bool tiled = stored.tile.x > 0;
    const Vector2i block = tiled ? stored.tile : Vector2i(stored.size.x, stored.rowsPerStrip);
    const std::size_t stride = stored.rowBytes(stored.size.x);
    const std::size_t blockStride = stored.rowBytes(block.x);
    const Bytes samples = stored.noise();
    int index = 0;
    for (int top = 0; top < stored.size.y; top += block.y) {
        const int rows = std::min(block.y, stored.size.y - top);
        for (std::size_t left = 0; left < stride; left += blockStride) {
            Bytes bytes(blockStride * (tiled ? block.y : rows));
            for (int y = 0; y < rows; ++y)
                std::copy_n(&samples[(top + y) * stride + left], std::min(blockStride, stride - left),
                            &bytes[y * blockStride]);
            ASSERT_GT((tiled ? TIFFWriteEncodedTile : TIFFWriteEncodedStrip)(tiff, index++, bytes.data(), bytes.size()),
                      0);
        }
    }
}

}  // namespace

void TiffTest::store(const std::vector<Stored>& directories, const char* mode) {
    TIFF* tiff = TIFFOpen(path.c_str(), mode);
    for (const Stored& stored : directories) {
        setTags(tiff, stored);
        storeBlocks(tiff, stored);
        TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);
}

// `readers_` keeps the reader alive, since the caller gets the frame alone. The result is null
// when the directory cannot be opened.
TiffTest::Frame TiffTest::open(int index) {
    return own(readers_.emplace_back(codec.openForRead(file))->openFrame(index));
}

TiffTest::Frame TiffTest::open(const Stored& directory, const char* mode) {
    store({directory}, mode);
    return open();
}

TiffTest::Frame TiffTest::open(const Handmade& directory, bool bigEndian) {
    writeFile(path, directory.file(bigEndian));
    return open();
}

std::unique_ptr<WriteImageFileInterface> TiffTest::newWriter() {
    std::filesystem::remove(path);
    auto writer = own(codec.createWriteFile());
    EXPECT_TRUE(writer->setFile(file));
    return writer;
}

TiffTest::Draft TiffTest::draft(WriteImageFileInterface& writer, const Vector2i& size, ColorKind kind, int fileBits) {
    Draft frame(writer.createFrame());
    frame->setDimensions(size.y, size.x);
    frame->setDataModelKind(kind);
    frame->setFileBitsPerPixel(fileBits);
    if (kind == ColorKind::Palette) {
        // The size goes first because `setPalette` gets a bare pointer without a count.
        frame->setPaletteSize(10);
        frame->setPalette(colors.data());
    }
    return frame;
}

// Returns the writer's result, which the tests use as the number of frames so far: less one, it is
// the index of the new frame.
int TiffTest::write(WriteImageFileInterface& writer, const Draft& frame, const Raster& pixels) {
    RasterIterator rows(pixels);
    return writer.writeFrame(frame.get(), &rows);
}

void setCompression(WriteImageFileFrameInterface& frame, std::string_view name) {
    const auto set = as<FormatCodecExclusivePropertySetInterface>(frame.createProperty(PropertyId::Compression));
    // A name that is not offered leaves the selection as it was, and the assertion below then
    // returns before the frame is changed.
    for (int i = 0; i < set->getCount(); ++i)
        if (set->getItem(i)->getName().text() == name) set->setSelection(i);
    ASSERT_EQ(set->getItem(set->getSelection())->getName().text(), name);
    frame.setProperty(set.get());
}

void setOrganization(WriteImageFileFrameInterface& frame, Organization organization, int extent) {
    const auto property = as<FormatCodecDataOrganization>(frame.createProperty(PropertyId::DataOrganization));
    property->setOrganization(organization);
    property->setTileSize(extent, extent);
    property->setRowsPerStrip(extent);
    frame.setProperty(property.get());
}

// Tiles at the right and bottom edges are delivered whole, so `tile` always has room for a full
// one and the copy drops what lies beyond the frame. A frame without direct tiles throws, so that
// it cannot pass for an empty raster.
Raster readTiles(ReadImageFileFrameInterface& frame) {
    auto& tiles = dynamic_cast<DirectTileReadInterface&>(frame);
    const int edge = tiles.getTileSize(0);
    if (edge == 0) throw std::runtime_error("the frame has no direct tiles");
    Vector2i size;
    frame.getDimensions(size.y, size.x);
    Raster raster(size, bitsOfDataType(frame.getPixelDataSize()));
    Raster tile({edge, edge}, raster.bits);
    for (int top = 0; top < size.y; top += edge) {
        for (int left = 0; left < size.x; left += edge) {
            EXPECT_TRUE(tiles.readTile(top / edge, left / edge, tile.bytes.data()));
            for (int y = top; y < std::min(top + edge, size.y); ++y)
                for (int x = left; x < std::min(left + edge, size.x); ++x) raster.set(x, y, tile.at(x - left, y - top));
        }
    }
    return raster;
}

Raster readRegion(ReadImageFileFrameInterface& frame, const Vector2i& origin, const Vector2i& size) {
    const auto rows = own(frame.createRowIterator());
    auto& region = dynamic_cast<SubRegionRowIteratorInterface&>(*rows);
    region.setRegionStart(origin.y, origin.x);
    // The end is inclusive: 10 rows from row 5 end at row 14.
    region.setRegionEnd(origin.y + size.y - 1, origin.x + size.x - 1);
    return readRows(region, bitsOfDataType(frame.getPixelDataSize()));
}

}  // namespace Orvo::test
