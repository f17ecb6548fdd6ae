/*
 * Writes one picture per depth with each compression listed for it and each layout, then compares
 * it with what the codec's frame and the session's images give back. The session is a single
 * global instance, created with the codec registered before a test and destroyed after it. Each
 * file is opened as an Image twice, with default paging and decoded as a whole.
 */
#include "TiffFiles.h"
#include "core/FileReadDescriptor.h"
#include "support/Images.h"

namespace Orvo::test {
namespace {

struct Depth {
    /// Runs of equal pixels with noise between them, so that each coder has both to deal with.
    Raster picture(const Vector2i& size) const {
        const int unit = bits == 1 ? 1 : bits <= 8 ? 8 : 32;
        Raster raster = Raster::noise(size, unit, 1, bits == 4 ? 0xF : ~0ULL, bits == 24 ? 0xFF000000 : 0);
        // Copying the left neighbour makes the runs. In row 0 the pixels 0 to 149 are equal, 150
        // to 199 are noise, and the next run repeats pixel 199. Adding y moves the pattern by one
        // pixel a row, so runs start at every position within a byte.
        for (int y = 0; y < size.y; ++y)
            for (int x = 1; x < size.x; ++x)
                if ((x + y) % 200 < 150) raster.set(x, y, raster.at(x - 1, y));
        return raster;
    }

    ColorKind kind;
    int bits;
    int tileEdge;
    std::vector<std::string> compressions{"None", "LZW", "PackBits"};
};

// The text becomes part of the test's name, so it has to be unique and made of letters and digits
// only.
void PrintTo(const Depth& depth, std::ostream* out) {
    *out << "Kind" << int(depth.kind) << "Bits" << depth.bits;
}

const Depth depths[] = {
    {ColorKind::Bitonal, 1, 512, {"None", "CCITT RLE", "CCITT RLE/W", "CCITT Group 3", "CCITT Group 4"}},
    {ColorKind::Palette, 4, 256},
    {ColorKind::Palette, 8, 256},
    {ColorKind::Gray, 8, 256},
    {ColorKind::Rgb, 24, 128},
    {ColorKind::Rgb, 32, 128},
};

class TiffRoundTrip : public TiffTest, public testing::WithParamInterface<Depth> {
protected:
    TiffRoundTrip() { ORVOSession::createInstance(folder.file("paging"), 0)->registerFormatCodec(&codec); }
    ~TiffRoundTrip() override { ORVOSession::destroyInstance(); }

    /// Tiles are read directly, and uncompressed strips as they are needed, unless all is to be decoded at once.
    void expectImage(PagingMode mode, bool tiled) {
        const bool atOnce = mode == PagingMode::DecodeWhole;
        session().setPagingMode(mode);
        session().setDirectTileReadDisabled(atOnce);
        const Image image(FileReadDescriptor(file), TileClass::Automatic);
        EXPECT_EQ(image->fileReadDescriptor() != nullptr, tiled && !atOnce);
        // read() takes the size first, cut() the origin. The region crosses column 1024, a tile
        // border for every edge length used, and with edges of 128 also row 640.
        EXPECT_TRUE(drain(image->read({70, 40}, {1003, 630})) == picture.cut({1003, 630}, {70, 40}));
        EXPECT_TRUE(pixelsOf(image) == picture);
    }

    /// Just large enough not to be decoded at once by default.
    const Raster picture = GetParam().picture({1101, 957});
};

TEST_P(TiffRoundTrip, GivesThePixelsBackThroughTheReaderAndEveryPager) {
    const Depth& depth = GetParam();
    for (const std::string& compression : depth.compressions) {
        for (const Organization organization : {Organization::None, Organization::Strips, Organization::Tiles}) {
            SCOPED_TRACE(compression + ", organization " + std::to_string(int(organization)));
            const bool tiled = organization == Organization::Tiles;
            const auto writer = newWriter();
            const Draft frame = draft(*writer, picture.size, depth.kind, depth.bits);
            setCompression(*frame, compression);
            setOrganization(*frame, organization, tiled ? depth.tileEdge : 100);
            // The writer stays alive during the checks below, so the file must be complete as soon
            // as write() returns.
            ASSERT_EQ(write(*writer, frame, picture), 1);

            EXPECT_EQ(open()->getDataModelKind(), depth.kind);
            EXPECT_EQ(open()->getBitsPerPixel(), depth.bits);
            EXPECT_TRUE(readFrame(*open()) == picture);
            expectImage(PagingMode::Default, tiled);
            expectImage(PagingMode::DecodeWhole, tiled);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, TiffRoundTrip, testing::ValuesIn(depths), testing::PrintToStringParamName());

}  // namespace
}  // namespace Orvo::test
