/*
 * Copies BMP files through the codec and has an independent reader, run as a Python process,
 * describe both source and copy. The copy works as a relay: the reader's frame supplies
 * dimensions, color model, palette and row iterator, and the writer's frame receives them. Equal
 * descriptions mean that mode, size, palette and pixels came through unchanged.
 */
#include <cstdio>

#include "BmpFiles.h"

namespace Orvo::test {
namespace {

/// The mode, size, palette and pixels that Python's imaging library, which shares no code with the codec, reads
/// from a file; or its complaint.
std::string viewOf(const std::string& path) {
    const std::string script =
        "import sys; from PIL import Image; image = Image.open(sys.argv[1]); "
        "palette = image.getpalette() if image.mode == \"P\" else []; "
        "print(image.mode, image.size, bytes(palette).hex(), image.tobytes().hex())";
    // Standard error joins the output, so a Python error becomes the view and shows up in the
    // failed comparison.
    const std::string command = "/usr/bin/python3 -c '" + script + "' '" + path + "' 2>&1";
    // pclose does not run on a null pipe; if popen fails, the loop below is skipped and the view
    // stays empty.
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string view;
    std::array<char, 4096> buffer{};
    for (std::size_t count = 0; pipe && (count = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;)
        view.append(buffer.data(), count);
    return view;
}

/// Copies the frame of `from` into a new file `to` through the codec contract, as a converter does.
void copy(ImageFormatCodec& codec, const FileSpecifier& from, const FileSpecifier& to) {
    const auto reader = own(codec.openForRead(from));
    const auto source = own(reader->openFrame(0));
    int rows = 0;
    int columns = 0;
    source->getDimensions(rows, columns);
    const DataModel model(source->getDataModelKind(), source->getPixelDataSize(), source->getBitsPerPixel());
    EXPECT_TRUE(codec.canWriteImage(model, rows, columns));

    const auto writer = own(codec.createWriteFile());
    ASSERT_TRUE(writer->setFile(to));
    const auto frame = own(writer->createFrame());
    frame->setDimensions(rows, columns);
    frame->setDataModelKind(model.colorKind());
    // The two depths can differ: a 1-bit palette image is read as one byte per index and goes back
    // to one bit in the file.
    frame->setDataBitsPerPixel(model.bitsPerPixel());
    frame->setFileBitsPerPixel(model.bitsUsed());
    if (const int entries = source->getNumPaletteEntries(); entries > 0) {
        Bytes palette(3 * entries);
        source->getPalette(entries, palette.data());
        frame->setPaletteSize(entries);
        frame->setPalette(palette.data());
    }
    const auto pixels = own(source->createRowIterator());
    writer->writeFrame(frame.get(), pixels.get());
}

TEST(BmpCopy, ACopyShowsTheSourcesPixelsAndPalette) {
    const Vector2i size{13, 5};
    // Rows are padded to four bytes: 13 pixels of 24 bits are 39 bytes, stored as 40. At 1 and 4
    // bits the pixels end inside a byte.
    const auto rowsOf = [&](int bits) { return randomBytes((bits * size.x + 31) / 32 * 4 * size.y, bits); };
    const Bytes blackAndWhite{0, 0, 0, 0, 255, 255, 255, 0};
    const std::pair<HandMadeBmp, std::string> sources[] = {
        {{.size = size, .bits = 1, .palette = {200, 10, 30, 0, 5, 180, 90, 0}, .rows = rowsOf(1)}, "P"},
        {{.size = size, .bits = 1, .colorsUsed = 2, .palette = {40, 50, 60, 0, 40, 50, 60, 0}, .rows = rowsOf(1)}, "P"},
        {{.size = size, .bits = 1, .colorsUsed = 1, .palette = {40, 50, 60, 0}, .rows = rowsOf(1)}, "P"},
        {{.size = size, .bits = 1, .palette = blackAndWhite, .rows = rowsOf(1)}, "1"},
        {{.size = size, .bits = 4, .palette = randomBytes(64), .rows = rowsOf(4)}, "P"},
        {{.size = size, .bits = 8, .palette = grayPalette(256), .rows = rowsOf(8)}, "L"},
        {{.size = size, .bits = 24, .rows = rowsOf(24)}, "RGB"}};
    for (const auto& [source, mode] : sources) {
        SCOPED_TRACE(source.bits);
        const ScratchFolder folder;
        writeFile(folder.path("source.bmp"), source.bytes());
        const std::string expected = viewOf(folder.path("source.bmp"));
        // The nine characters after the mode are the size with its spaces. Without this check, two
        // equal complaints would pass for a good copy.
        ASSERT_EQ(expected.substr(0, mode.size() + 9), mode + " (13, 5) ") << expected;
        BmpFormatCodec codec;
        copy(codec, folder.file("source.bmp"), folder.file("copy.bmp"));
        EXPECT_EQ(viewOf(folder.path("copy.bmp")), expected);
    }
}

}  // namespace
}  // namespace Orvo::test
