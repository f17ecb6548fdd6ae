/*
 * Tests what the codec says of files and images before pixels are read: whether a file is its own,
 * how many frames it has, which images it can write and which custom properties it names. Probing,
 * counting and opening face the same unreadable files, so that the three answers agree. The
 * fixture's single path is rewritten for each of them.
 */
#include <orvo/ColorModels.h>

#include <set>

#include "TiffFiles.h"

namespace Orvo::test {
namespace {

using TiffCodec = TiffTest;

TEST_F(TiffCodec, ClaimsOnlyFilesWhoseFirstDirectoryCanBeRead) {
    EXPECT_EQ(codec.identifyFile(file, nullptr), ProbeAnswer::NotMine);
    for (const char* mode : {"wl", "wb", "w8l", "w8b"}) {
        store({Stored()}, mode);
        EXPECT_EQ(codec.identifyFile(file, nullptr), ProbeAnswer::Mine) << mode;
    }
    EXPECT_EQ(codec.identifyFile(FileSpecifier(file.path(), FileKind::Other), nullptr), ProbeAnswer::NotMine);

    Handmade shapeless;
    shapeless.tags.erase(TIFFTAG_IMAGEWIDTH);
    Bytes cut = Handmade().file();
    cut.resize(cut.size() - 20);
    // None of these gives a first directory with a shape: the bare 8-byte header points to offset
    // 0, `cut` has lost the link to the next directory and the end of the entries, and `shapeless`
    // has no width.
    for (const Bytes& bytes : {Bytes(), randomBytes(100), Bytes{'I', 'I', 42, 0, 0, 0, 0, 0}, cut, shapeless.file()}) {
        writeFile(path, bytes);
        EXPECT_EQ(codec.identifyFile(file, nullptr), ProbeAnswer::NotMine);
        EXPECT_EQ(countFrames(), 0);
        EXPECT_FALSE(open());
    }
}

TEST_F(TiffCodec, SaysWhatItCanWrite) {
    EXPECT_TRUE(codec.canWriteImage(BitonalModel(), 1, 1));
    EXPECT_TRUE(codec.canWriteImage(RgbModel(), 0x7FFFFFFE, 5));
    EXPECT_FALSE(codec.canWriteImage(RgbModel(), 5, 0x7FFFFFFF));
    EXPECT_FALSE(codec.canWriteImage(RgbModel(), 0, 5));
    EXPECT_FALSE(codec.canWriteImage(DataModel(DataType::Bits8, 8), 5, 5));
    EXPECT_FALSE(codec.canWriteImage(DataModel(ColorKind::Gray, DataType::Bits16), 5, 5));
}

TEST_F(TiffCodec, NamesItsOwnProperties) {
    std::set<std::string> names;
    for (int type = 0; type <= 15; ++type) {
        StringBuffer name = AsciiStringBuffer("unchanged");
        EXPECT_EQ(codec.getCustomPropertyName(type, name), type != 15);
        const bool named = type != 0 && type != 13 && type != 15;
        EXPECT_EQ(name.text() != "unchanged", named) << type;
        EXPECT_EQ(codec.supportsProperty(PropertyId::CodecSpecific, &name), named && type != 1) << type;
        if (named) names.emplace(name.text());
    }
    // Of the 16 types, 0 and 13 succeed but leave the name alone and 15 fails, so 13 names remain,
    // no two of them alike.
    EXPECT_EQ(names.size(), 13U);
    for (int id = 0; id <= 7; ++id) EXPECT_EQ(codec.supportsProperty(PropertyId(id), nullptr), id >= 1 && id <= 5);
}

}  // namespace
}  // namespace Orvo::test
