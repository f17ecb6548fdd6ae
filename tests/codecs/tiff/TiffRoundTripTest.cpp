#include "TiffFiles.h"

namespace Orvo::test {
namespace {

struct Depth {
    /// Runs of equal pixels with noise between them, so that each coder has both to deal with.
    Raster picture(const Vector2i& size) const {
        const int unit = bits == 1 ? 1 : bits <= 8 ? 8 : 32;
        Raster raster = Raster::noise(size, unit, 1, bits == 4 ? 0xF : ~0ULL, bits == 24 ? 0xFF000000 : 0);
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

void PrintTo(const Depth& depth, std::ostream* out) {
    *out << "Kind" << int(depth.kind) << "Bits" << depth.bits;
}

class TiffRoundTrip : public TiffTest, public testing::WithParamInterface<Depth> {};

TEST_P(TiffRoundTrip, GivesThePixelsBack) {
    const Depth& depth = GetParam();
    const Raster picture = depth.picture({601, 533});
    for (const std::string& compression : depth.compressions) {
        for (const Organization organization : {Organization::None, Organization::Strips, Organization::Tiles}) {
            SCOPED_TRACE(compression + ", organization " + std::to_string(int(organization)));
            const auto writer = newWriter();
            const Draft frame = draft(*writer, picture.size, depth.kind, depth.bits);
            setCompression(*frame, compression);
            setOrganization(*frame, organization, organization == Organization::Tiles ? depth.tileEdge : 100);
            ASSERT_EQ(write(*writer, frame, picture), 1);

            EXPECT_EQ(open()->getDataModelKind(), depth.kind);
            EXPECT_EQ(open()->getBitsPerPixel(), depth.bits);
            EXPECT_TRUE(readFrame(*open()) == picture);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, TiffRoundTrip,
                         testing::Values(Depth{ColorKind::Bitonal,
                                               1,
                                               512,
                                               {"None", "CCITT RLE", "CCITT RLE/W", "CCITT Group 3", "CCITT Group 4"}},
                                         Depth{ColorKind::Palette, 4, 256}, Depth{ColorKind::Palette, 8, 256},
                                         Depth{ColorKind::Gray, 8, 256}, Depth{ColorKind::Rgb, 24, 128},
                                         Depth{ColorKind::Rgb, 32, 128}),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace Orvo::test
