#include <numbers>

#include "SideFiles.h"
#include "codecs/correlation/TabCorrelation.h"

namespace Orvo::test {
namespace {

using std::numbers::pi;

TEST(TabFile, IsRead) {
    const std::string twoPoints = "(1000,2000) (0,0)\n(1100,1900) (100,100)\n";
    std::string hundredPoints;
    for (int i = 0; i < 50; ++i) hundredPoints += twoPoints;
    const Place unitPixels{{999.5, 1990.5}};
    const std::pair<std::string, std::optional<Place>> cases[] = {
        {twoPoints, unitPixels},
        {"!table\r\n! (1,1) (0,0)\r\n\r\n  Type \"RASTER\"\r\n  ( 1E3 , +2000 ) ( 0 , +0 ) Label \"a\",\r\n"
         "(11\r00,1900)(100,100) Label \"b\"\r\n(5,5)\n(7,7)",
         unitPixels},
        {hundredPoints + "(5,5) (7,7)", unitPixels},
        // The last point shares its column with the first, so the one before it gives the width of a pixel.
        {"(1020,1960) (10,10)\n(1040,1960) (20,10)\n(1020,1920) (10,20)", Place{{999, 1962}, {2, 4}}},
        // A point in column 0 fixes the origin even where the others disagree.
        {"(1010,1990) (10,10)\n(990,1995) (0,5)\n(1020,1980) (20,20)", Place{{989.5, 1990.5}}},
        // Mirrored: the rows run north, or the columns west, or both, which is a half turn.
        {"(100,170) (0,0)\n(120,170) (20,0)\n(100,180) (0,10)", Place{{99.5, 179.5}, {1, -1}}},
        {"(120,170) (0,0)\n(100,170) (20,0)\n(120,160) (0,10)", Place{{120.5, 160.5}, {1, -1}, pi}},
        {"(120,170) (0,0)\n(100,170) (20,0)\n(120,180) (0,10)", Place{{120.5, 179.5}, {1, 1}, pi}},
        // A single point, or points that share a row: the pixel's own size, the rows running south.
        {"(1000,2000) (0,0)", Place{{999.5, 1990.5}}},
        {"(1000,2000) (0,0)\n(1040,2000) (20,0)", Place{{999.0, 1990.5}, {2, 1}}},
        {"(-2147483648,0) (-2147483648,0)\n(2147483647,-1) (2147483647,1)", Place{{-0.5, -9.5}}},
        {"(1e-400,2000) (0,0)\n(100,1900) (100,100)", Place{{-0.5, 1990.5}}},
        {"!table\n", {}},
        {"(1,2) (99999999999,0)", {}},
        {"(1000,2000) (0,0)\n(1,inf) (5,5)\n" + twoPoints, {}},
        // A hundred columns within the smallest distance there is: the pixels have no width.
        {"(0,2000) (0,0)\n(1e-320,1900) (100,100)", {}},
        // Pixels so large that the top of the image lies beyond the largest number, or so small beside the origin that
        // every corner is the same number.
        {"(0,1.79e308) (0,0)\n(1,1.64e308) (1,1)", {}},
        {"(-3e301,0) (0,0)\n(-3e301,-1e-290) (1e9,1e9)", {}},
    };
    for (const auto& [text, place] : cases) {
        SCOPED_TRACE(text);
        expectPlace(readSideFile<FormatCodecTabCorrelation>(text), place);
    }
}

}  // namespace
}  // namespace Orvo::test
