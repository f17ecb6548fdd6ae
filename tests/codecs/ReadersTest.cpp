// What the four readers have in common: how they open their files, and what they say when they cannot.
#include <sys/stat.h>
#include <unistd.h>

#include "codecs/bmp/BmpFormatCodec.h"
#include "codecs/jfif/JfifFormatCodec.h"
#include "codecs/png/PngFormatCodec.h"
#include "codecs/tiff/TiffFormatCodec.h"
#include "jfif/BareJpeg.h"
#include "support/Child.h"
#include "support/Frames.h"
#include "support/PngFiles.h"

namespace Orvo::test {
namespace {

struct Reader {
    ImageFormatCodec& codec;
    const char* name;
};

class Readers : public testing::Test {
protected:
    /// A sound file of each format, written by its own codec.
    Readers() {
        const Raster pixels = Raster::opaqueNoise({40, 30});
        for (const Reader& reader : readers) {
            const auto writer = own(reader.codec.createWriteFile());
            EXPECT_TRUE(writer->setFile(folder.file(reader.name)));
            const auto frame = own(writer->createFrame());
            frame->setDimensions(pixels.size.y, pixels.size.x);
            frame->setDataModelKind(ColorKind::Rgb);
            frame->setDataBitsPerPixel(32);
            frame->setFileBitsPerPixel(24);
            RasterIterator rows(pixels);
            writer->writeFrame(frame.get(), &rows);
        }
    }

    /// The files of the fixture, and some that only libpng and libjpeg read in passes of their own.
    std::vector<Reader> withPasses() {
        const Raster pixels = Raster::opaqueNoise({40, 30});
        writeFile(folder.path("interlaced.png"), Picture(Rgb, 8, pixels.size).file(true));
        writeFile(folder.path("progressive.jpg"),
                  encodeBare(pixels, [](jpeg_compress_struct& compression) { jpeg_simple_progression(&compression); }));
        std::vector<Reader> all(std::begin(readers), std::end(readers));
        all.push_back({png, "interlaced.png"});
        all.push_back({jpeg, "progressive.jpg"});
        return all;
    }

    /// Expects every reader to refuse its file, or that file's name with `suffix`, at once, with that code and the
    /// system's words for the reason.
    void expectRefusals(FileIOException::Code code, std::string_view reason, std::string_view suffix = "") {
        for (const Reader& reader : readers) {
            SCOPED_TRACE(reader.name);
            const std::string name = reader.name + std::string(suffix);
            const std::string message = "File Open Error: " + folder.path(name) + ": " + std::string(reason);
            EXPECT_TRUE(throws<FileIOException>(
                code, [&] { own(reader.codec.openForRead(folder.file(name))); }, message));
        }
    }

    PngFormatCodec png;
    JfifFormatCodec jpeg;
    BmpFormatCodec bmp;
    TiffFormatCodec tiff;
    const Reader readers[4]{{png, "a.png"}, {jpeg, "a.jpg"}, {bmp, "a.bmp"}, {tiff, "a.tif"}};
    ScratchFolder folder;
};

TEST_F(Readers, OpenASoundFileAtOnce) {
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        const auto file = own(reader.codec.openForRead(folder.file(reader.name)));
        EXPECT_EQ(file->getNumFrames(), 1);
        EXPECT_EQ(readFrame(*own(file->openFrame(0))).size, (Vector2i{40, 30}));
    }
}

TEST_F(Readers, RefuseAMissingFileWithTheSystemsReason) {
    for (const Reader& reader : readers) std::filesystem::remove(folder.path(reader.name));
    expectRefusals(FileIOException::PathNotFound, "No such file or directory");
}

TEST_F(Readers, RefuseAFileThatTheUserMayNotReadWithTheSystemsReason) {
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    for (const Reader& reader : readers) ASSERT_EQ(chmod(folder.path(reader.name).c_str(), 0), 0);
    // Root may read any file, so the refusal is tried as another user.
    EXPECT_TRUE(inChild([] { return geteuid() != 0 || becomeOrdinaryUser(); },
                        [&] { expectRefusals(FileIOException::AccessDenied, "Permission denied"); }));
}

TEST_F(Readers, RefuseAFileWhenNoDescriptorIsLeftWithTheSystemsReason) {
    // The undefined-behaviour sanitizer looks at each class of object the first time it meets one, through a
    // descriptor of its own; so it is shown them all first.
    expectRefusals(FileIOException::PathNotFound, "No such file or directory", ".missing");
    EXPECT_TRUE(inChild(useUpDescriptors, [&] { expectRefusals(FileIOException::Other, "Too many open files"); }));
}

TEST_F(Readers, GiveTheRowsOfAFrameAgainOnEachPass) {
    for (const Reader& reader : withPasses()) {
        SCOPED_TRACE(reader.name);
        const auto file = own(reader.codec.openForRead(folder.file(reader.name)));
        const auto frame = own(file->openFrame(0));
        const int bits = bitsOfDataType(frame->getPixelDataSize());
        const auto rows = own(frame->createRowIterator());
        const Raster first = readRows(*rows, bits);
        EXPECT_EQ(readRows(*rows, bits), first);
        EXPECT_EQ(readFrame(*frame), first);

        // A pass that is left half-way and one that is never ended.
        const auto other = own(frame->createRowIterator());
        DataBuffer row(other->getRowBytes());
        other->rewind();
        for (int y = 0; y < 10; ++y) other->copyRow(row), other->nextRow();
        EXPECT_EQ(readRows(*other, bits), first);
        own(frame->createRowIterator())->rewind();
        EXPECT_EQ(readRows(*rows, bits), first);
    }
}

TEST_F(Readers, RefuseASecondPassOverAStreamWithoutCallingItDamaged) {
    for (const Reader& reader : withPasses()) {
        auto* const streams = dynamic_cast<ImageFormatCodecStreamingInterface*>(&reader.codec);
        if (!streams) continue;
        SCOPED_TRACE(reader.name);
        MemoryStream stream(readFile(folder.path(reader.name)));
        const auto file = own(streams->openStreamForRead(&stream));
        const auto frame = own(file->openFrame(0));
        const Raster first = readFrame(*frame);
        const auto again = own(reader.codec.openForRead(folder.file(reader.name)));
        EXPECT_EQ(readFrame(*own(again->openFrame(0))), first);
        EXPECT_TRUE(throws<FormatCodecException>(
            FormatCodecException::RowsAlreadyRead, [&] { own(frame->createRowIterator())->rewind(); },
            "The frame's rows were already read, and a stream cannot give them again"));
    }
}

}  // namespace
}  // namespace Orvo::test
