// Writes the inputs that the fuzzers start from, into a folder for each job under the one that is named.

#include <orvo/CompoundProperties.h>
#include <tiffio.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

// This header needs <cstdio> before it.
#include <jpeglib.h>

#include "Support.h"

namespace Orvo::fuzz {
namespace {

using enum ColorKind;

constexpr Depth depths[] = {{Bitonal, 1}, {Gray, 4}, {Gray, 8}, {Palette, 4}, {Palette, 8}, {Rgb, 24}, {Rgb, 32}};
// No multiple of 8 or 16, so 1-bit rows end inside a byte (19 bits take 3) and tiles of 16 reach
// past the picture's edge.
constexpr int edge = 19;

// Paths are relative to the folder that main() makes current. A number is used up even when
// writeImage() then leaves no file, so gaps are normal.
std::string nextSeed(const std::string& job) {
    static std::map<std::string, int> counts;
    std::filesystem::create_directories(job);
    return job + "/seed" + std::to_string(counts[job]++);
}

/// Sets every property that the writer has, with a text where it takes one.
void describe(WriteImageFileFrameInterface& frame) {
    const auto properties = own(frame.getDefaultProperties());
    for (const auto& property : properties->items()) {
        if (auto* text = dynamic_cast<FormatCodecStringProperty*>(property.get()))
            text->setValue(AsciiStringBuffer("A text"));
        const PropertyId id = property->getPropertyId();
        // A correlation that is handed back makes the writer add a world file, which would land
        // among the seeds.
        if (id != PropertyId::Correlation && id != PropertyId::DataOrganization) frame.setProperty(property.get());
    }
}

/// `compression` is the index of an alternative. A `tileEdge` of 0 asks for strips.
Settings storage(int compression, int tileEdge = 0) {
    return [=](WriteImageFileFrameInterface& frame) {
        const auto property = own(frame.createPropertyByName(AsciiStringBuffer("Compression")));
        auto& choice = dynamic_cast<FormatCodecExclusivePropertySetInterface&>(*property);
        // The remainder keeps the index in range for a format with fewer alternatives: with 3 of
        // them, index 4 selects 1.
        choice.setSelection(compression % choice.getCount());
        frame.setProperty(&choice);

        const auto other = own(frame.createProperty(PropertyId::DataOrganization));
        auto* organization = dynamic_cast<FormatCodecDataOrganization*>(other.get());
        if (!organization) return;
        organization->setOrganization(tileEdge > 0 ? Organization::Tiles : Organization::Strips);
        organization->setTileSize(tileEdge, tileEdge);
        organization->setRowsPerStrip(8);
        frame.setProperty(organization);
    };
}

// The answers of writeImage() are not looked at: a codec that refuses a depth or a setting just
// adds no seed.
void writeThroughCodecs() {
    constexpr int tiffCompressions = 7;
    constexpr int groupFour = 4;
    for (const Depth& depth : depths) {
        for (const auto& [job, format] : {std::pair{"bmp", "BMP"}, {"jpeg", "JPEG"}, {"png", "PNG"}, {"tiff", "TIFF"}})
            for (const Settings& settings : {Settings(), Settings(describe), transparencyFor(depth)})
                writeImage(nextSeed(job), format, depth, {edge, 11}, settings);
        // Pixels that are stored as they are can be changed without breaking the stream around them.
        writeImage(nextSeed("png"), "PNG", depth, {9, 7}, storage(0));
        for (int compression = 0; compression < tiffCompressions; ++compression)
            writeImage(nextSeed("tiff"), "TIFF", depth, {edge, edge}, storage(compression, compression % 2 * 16));
    }
    writeImage(nextSeed("tiff"), "TIFF", {Gray, 8}, {5, 4}, {}, 3);
    // These are large enough to be loaded piece by piece.
    for (const int tileEdge : {0, 512})
        writeImage(nextSeed("tiff"), "TIFF", {Bitonal, 1}, {1100, 1000}, storage(groupFour, tileEdge));
}

/// The module reads these kinds of JPEG, but does not write them.
void writeJpeg(J_COLOR_SPACE space, int components, bool progressive, bool arithmetic) {
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors{};
    // Has to be in place before jpeg_create_compress(), which can already report errors. The
    // standard handler ends the process on an error, so the calls below go unchecked.
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    // With a null buffer the library allocates and enlarges the output itself; both variables are
    // final only after jpeg_finish_compress().
    jpeg_mem_dest(&jpeg, &bytes, &size);
    jpeg.image_width = jpeg.image_height = edge;
    jpeg.input_components = components;
    jpeg.in_color_space = space;
    // Reads in_color_space, so that must be set by now, and resets the coding options, so
    // arith_code, restart_in_rows and the progression must follow.
    jpeg_set_defaults(&jpeg);
    jpeg.arith_code = arithmetic;
    jpeg.restart_in_rows = 1;
    if (progressive) jpeg_simple_progression(&jpeg);
    jpeg_start_compress(&jpeg, TRUE);
    Bytes samples = noise(edge * components);
    for (JSAMPROW row = samples.data(); jpeg.next_scanline < edge;) jpeg_write_scanlines(&jpeg, &row, 1);
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    writeFile(nextSeed("jpeg"), {bytes, size});
    // jpeg_destroy_compress() leaves the output buffer alone; it comes from malloc() and belongs
    // to the caller.
    std::free(bytes);
}

constexpr ttag_t geoAsciiParams = 34737;

/// Sets the count of `tag` in the first directory of a file in this machine's byte order to 0, which libtiff never
/// writes.
void emptyTag(const std::string& path, ttag_t tag) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    const auto load = [&](std::uint64_t offset, auto value) {
        file.seekg(static_cast<std::streamoff>(offset));
        file.read(reinterpret_cast<char*>(&value), sizeof value);
        return std::uint64_t{value};
    };
    // The version at byte 2 is 43 in a BigTIFF, whose directory offset is 64 bits at byte 8; a
    // classic TIFF has 32 bits at byte 4.
    const bool big = load(2, std::uint16_t{}) == 43;
    const std::uint64_t directory = big ? load(8, std::uint64_t{}) : load(4, std::uint32_t{});
    std::uint64_t entries = big ? load(directory, std::uint64_t{}) : load(directory, std::uint16_t{});
    const std::uint64_t entrySize = big ? 20 : 12;
    // Entries start after their count, which takes 2 bytes, or 8 in a BigTIFF. With a classic
    // directory at 300, the third entry lies at 300 + 2 + 2 * 12 = 326.
    for (std::uint64_t entry = directory + (big ? 8 : 2); entries-- > 0; entry += entrySize) {
        if (load(entry, std::uint16_t{}) != tag) continue;
        constexpr std::uint64_t zero = 0;
        // The count follows the tag and the type, of 2 bytes each. The seek is also needed for the
        // stream to change from reading to writing.
        file.seekp(static_cast<std::streamoff>(entry + 4));
        file.write(reinterpret_cast<const char*>(&zero), big ? 8 : 4);
    }
    require(file.good(), "a count can be cleared");
}

/// Likewise for TIFF. Each has a georeference, and `mode` is libtiff's. An empty text of keys is written as a text
/// of one character, whose count is then cleared.
void writeTiff(int compression, int photometric, int samples, const char* mode, bool emptyText = false) {
    // Comes before nextSeed(), so a codec that libtiff was built without uses up no number.
    if (!TIFFIsCODECConfigured(compression)) return;
    const std::string path = nextSeed("tiff");
    TIFF* tiff = TIFFOpen(path.c_str(), mode);
    require(tiff != nullptr, "a file can be written");
    const int bits = compression == COMPRESSION_JBIG ? 1 : 8;
    // The orientation varies with the format and stays within 1 to 8: 8-bit files with 1, 3 or 4
    // samples get 5, 7 or 8, and the 1-bit JBIG file gets 1.
    const std::pair<int, int> tags[] = {{TIFFTAG_IMAGEWIDTH, 16},           {TIFFTAG_IMAGELENGTH, 16},
                                        {TIFFTAG_BITSPERSAMPLE, bits},      {TIFFTAG_SAMPLESPERPIXEL, samples},
                                        {TIFFTAG_COMPRESSION, compression}, {TIFFTAG_PHOTOMETRIC, photometric},
                                        {TIFFTAG_PLANARCONFIG, 1},          {TIFFTAG_ORIENTATION, samples + bits / 2}};
    for (const auto& [tag, value] : tags) TIFFSetField(tiff, tag, value);
    // Lets the JPEG codec take RGB samples and convert them itself. The tag belongs to the codec,
    // so the compression must be set first, and it must precede TIFFStripSize(), which would
    // otherwise count subsampled data.
    if (photometric == PHOTOMETRIC_YCBCR) TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    if (compression == COMPRESSION_ADOBE_DEFLATE) TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);

    const auto addArray = [&](ttag_t tag, TIFFDataType type, const auto& values) {
        // libtiff keeps the pointer to the name, hence the static array. A tag that it does not
        // know must be merged before TIFFSetField() accepts it, and TIFF_VARIABLE2 makes it read a
        // 32-bit count, hence the cast below.
        static char name[] = "Georeference";
        const TIFFFieldInfo field{tag, TIFF_VARIABLE2, TIFF_VARIABLE2, type, FIELD_CUSTOM, true, true, name};
        TIFFMergeFieldInfo(tiff, &field, 1);
        TIFFSetField(tiff, tag, static_cast<std::uint32_t>(values.size()), values.data());
    };
    addArray(33550, TIFF_DOUBLE, std::vector<double>{10, 10, 0});
    addArray(33922, TIFF_DOUBLE, std::vector<double>{0, 0, 0, 500000, 4000000, 0});
    addArray(34735, TIFF_SHORT, std::vector<std::uint16_t>{1, 1, 0, 2, 1025, 0, 1, 2, 3076, 0, 1, 9001});
    if (emptyText) addArray(geoAsciiParams, TIFF_ASCII, std::vector<char>{'\0'});

    // No rows per strip are set, so the whole picture is strip 0: 16 * 16 * 4 = 1024 bytes for 4
    // samples of 8 bits, and 32 bytes for JBIG.
    Bytes pixels = noise(TIFFStripSize(tiff));
    TIFFWriteEncodedStrip(tiff, 0, pixels.data(), std::ssize(pixels));
    TIFFClose(tiff);
    // Must follow TIFFClose(), which writes the directory that is edited here.
    if (emptyText) emptyTag(path, geoAsciiParams);
}

void writeForeignImages() {
    for (const auto& [space, components] : {std::pair{JCS_GRAYSCALE, 1}, {JCS_RGB, 3}, {JCS_CMYK, 4}})
        for (const bool progressive : {false, true})
            for (const bool arithmetic : {false, true}) writeJpeg(space, components, progressive, arithmetic);

    // In libtiff's modes "b" asks for big-endian order, not for binary output. emptyTag() reads
    // this machine's order, so the files it edits are opened with "w" or "w8", where "8" asks for
    // a BigTIFF.
    for (const int compression : {COMPRESSION_ADOBE_DEFLATE, COMPRESSION_JPEG, COMPRESSION_LZMA, COMPRESSION_ZSTD})
        writeTiff(compression, PHOTOMETRIC_MINISBLACK, 1, "wb");
    writeTiff(COMPRESSION_NONE, PHOTOMETRIC_RGB, 4, "w8");
    writeTiff(COMPRESSION_JPEG, PHOTOMETRIC_YCBCR, 3, "w");
    writeTiff(COMPRESSION_WEBP, PHOTOMETRIC_RGB, 3, "w");
    writeTiff(COMPRESSION_JBIG, PHOTOMETRIC_MINISWHITE, 1, "w");
    for (const char* mode : {"w", "w8"}) writeTiff(COMPRESSION_NONE, PHOTOMETRIC_MINISBLACK, 1, mode, true);
}

void writeSideFiles() {
    for (const std::string_view text : {"2.0\r\n0.5\r\n0.5\r\n-2.0\r\n1e3\r\n+2000\r\n",
                                        "!table\n (1000,2000) (0,0) Label \"a\",\n (1100.5,1.9E3) (100,100)\n"})
        writeFile(nextSeed("side_files"), Bytes(text.begin(), text.end()));

    // A ".res" file of each layout: a directory with one record, and a table of eight tags.
    const std::vector<std::uint16_t> layouts[] = {{1, 1, 40, 0, 0, 0, 0x0102, 0, 0x4949, 0, 56},
                                                  {2, 0, 40, 0, 0, 0, 8}};
    for (const auto& words : layouts) {
        Bytes file(264);
        std::memcpy(file.data(), "KVR RESOURCE FILE\r\x1A\r", 20);
        // The words go in as this machine orders them. The longer layout fills bytes 28 to 49, and
        // what follows stays 0.
        std::memcpy(&file[28], words.data(), 2 * words.size());
        writeFile(nextSeed("side_files"), file);
    }
}

void writeCalls() {
    constexpr std::size_t count = 200;
    constexpr std::size_t length = 128;
    // The noise is made once and cut up, because noise() starts afresh on each call: a call for
    // each file would give 200 equal ones.
    const Bytes bytes = noise(count * length);
    for (std::size_t i = 0; i < count; ++i) writeFile(nextSeed("arguments"), {&bytes[i * length], length});
}

}  // namespace
}  // namespace Orvo::fuzz

int main(int count, char** arguments) {
    using namespace Orvo::fuzz;
    require(count == 2, "the one argument is a folder");
    std::filesystem::create_directories(arguments[1]);
    // The seed paths are relative, so this has to come before the writers, and the folder must
    // exist by then.
    std::filesystem::current_path(arguments[1]);
    writeThroughCodecs();
    writeForeignImages();
    writeSideFiles();
    writeCalls();
}
