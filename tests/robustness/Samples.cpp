#include "Samples.h"

#include <orvo/CompoundProperties.h>
#include <orvo/Correlation.h>
// The header of libjpeg uses `size_t` and `FILE` without declaring them.
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on
#include <tiffio.h>

#include "support/PngFiles.h"

namespace Orvo::test {
namespace {

template <class Property, class Change>
void setProperty(WriteImageFileFrameInterface& frame, PropertyId id, Change change) {
    const auto defaults = own(frame.getDefaultProperties());
    if (!defaults) throw std::bad_alloc();
    FormatCodecPropertyInterface* property = defaults->findById(id);
    if (!property) throw std::runtime_error("no such property");
    change(dynamic_cast<Property&>(*property));
    frame.setProperty(property);
}

void describe(WriteImageFileFrameInterface& frame, const Sample& sample) {
    const int bits = sample.pixels.bits;
    frame.setDimensions(sample.pixels.size.y, sample.pixels.size.x);
    frame.setDataModelKind(bits == 1 ? ColorKind::Bitonal : bits == 8 ? ColorKind::Gray : ColorKind::Rgb);
    frame.setDataBitsPerPixel(bits);
    frame.setFileBitsPerPixel(std::min(bits, 24));
    if (bits == 1) {
        constexpr unsigned char blackAndWhite[] = {0, 0, 0, 255, 255, 255};
        frame.setPaletteSize(2);
        frame.setPalette(blackAndWhite);
    }
    if (!sample.compression.empty())
        setProperty<FormatCodecExclusivePropertySetInterface>(frame, PropertyId::Compression,
                                                              [&](auto& set) { selectItem(set, sample.compression); });
    if (sample.tileEdge > 0)
        setProperty<FormatCodecDataOrganization>(frame, PropertyId::DataOrganization, [&](auto& organization) {
            organization.setOrganization(Organization::Tiles);
            organization.setTileSize(sample.tileEdge, sample.tileEdge);
        });
    if (sample.withWorldFile)
        setProperty<FormatCodecCorrelation>(frame, PropertyId::Correlation, [](auto& place) {
            place.setOrigin({100, 200, 0});
        });
}

}  // namespace

void selectItem(FormatCodecExclusivePropertySetInterface& set, std::string_view name) {
    for (int i = 0; i < set.getCount(); ++i)
        if (set.getItem(i)->getName().text() == name) set.setSelection(i);
    ASSERT_EQ(set.getItem(set.getSelection())->getName().text(), name);
}

bool Sample::write(ImageFormatCodec& codec, const std::string& path) const {
    try {
        return writeThroughCodec(codec, path).value_or(false);
    } catch (ORVOException* failure) {
        delete failure;
        return false;
    }
}

std::optional<bool> Sample::writeThroughCodec(ImageFormatCodec& codec, const std::string& path,
                                              const std::function<void()>& beforeWriting) const {
    const std::unique_ptr<WriteImageFileInterface> writer(codec.createWriteFile());
    std::unique_ptr<WriteImageFileFrameInterface> frame;
    try {
        if (writer && writer->setFile(FileSpecifier::onDisk(path))) frame.reset(writer->createFrame());
        if (!frame) return std::nullopt;
        describe(*frame, *this);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    RasterIterator rows(pixels);
    beforeWriting();
    // Only a TIFF writer counts its frames.
    return writer->writeFrame(frame.get(), &rows) == 1 || format != std::string_view("TIFF");
}

Bytes Sample::file() const {
    const ScratchFolder folder;
    EXPECT_TRUE(write(codecNamed(format), folder.path("image")));
    return readFile(folder.path("image"));
}

Bytes transparentPng(bool interlaced) {
    Picture picture(Rgba, 8, {24, 20});
    std::fill_n(picture.samples.begin(), picture.samples.size() / 2, 0);
    return picture.file(interlaced);
}

Bytes directlyReadTiff() {
    return Sample{.format = "TIFF", .pixels = Raster::opaqueNoise({70, 20}), .tileEdge = 64}.file();
}

Bytes delayLoaded(const char* format) {
    return Sample{format, Raster::noise({16400, 64}, 1)}.file();
}

Bytes progressiveJpeg(const Vector2i& size) {
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors{};
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* bytes = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&jpeg, &bytes, &length);
    jpeg.image_width = size.x;
    jpeg.image_height = size.y;
    jpeg.input_components = 3;
    jpeg.in_color_space = JCS_RGB;
    jpeg_set_defaults(&jpeg);
    jpeg_simple_progression(&jpeg);
    jpeg_start_compress(&jpeg, TRUE);
    // Every row is the same noise, which libjpeg takes as long as the others to make.
    Bytes row = randomBytes(3 * std::size_t(size.x));
    for (JSAMPROW pointer = row.data(); jpeg.next_scanline < jpeg.image_height;)
        jpeg_write_scanlines(&jpeg, &pointer, 1);
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    Bytes file(bytes, bytes + length);
    std::free(bytes);
    return file;
}

Bytes deflatedTiff(const Vector2i& size) {
    const ScratchFolder folder;
    Bytes samples = randomBytes(3 * std::size_t(size.x) * size.y);
    {
        const std::unique_ptr<TIFF, decltype(&TIFFClose)> tiff(TIFFOpen(folder.path("image").c_str(), "w"), TIFFClose);
        TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, size.x);
        TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, size.y);
        TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tiff.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff.get(), TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        TIFFSetField(tiff.get(), TIFFTAG_ROWSPERSTRIP, 16);
        for (int y = 0; y < size.y; ++y)
            EXPECT_EQ(TIFFWriteScanline(tiff.get(), &samples[3 * std::size_t(size.x) * y], y), 1);
    }
    return readFile(folder.path("image"));
}

int InputStream::read(void* buffer, int size) {
    const std::size_t count = std::min<std::size_t>(size, rest_.size());
    std::copy_n(rest_.begin(), count, static_cast<std::uint8_t*>(buffer));
    rest_ = rest_.subspan(count);
    return static_cast<int>(count);
}

}  // namespace Orvo::test
