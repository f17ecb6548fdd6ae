/* A host in C that is linked against the module alone, and reads a GeoTIFF's keys through it. */

#include <geo_normalize.h>
#include <geovalues.h>
#include <string.h>
#include <xtiffio.h>

#include "GeoTiffSample.h"

int main(int count, char** arguments) {
    REQUIRE(count == 2);
    writeGeoTiffSample(arguments[1]);
    TIFF* tiff = XTIFFOpen(arguments[1], "r");
    REQUIRE(tiff);
    GTIF* keys = GTIFNew(tiff);
    REQUIRE(keys);

    unsigned short code = 0;
    REQUIRE(GTIFKeyGet(keys, ProjectedCSTypeGeoKey, &code, 0, 1) == 1);
    REQUIRE(strcmp(GTIFValueName(ProjectedCSTypeGeoKey, code), "PCS_WGS84_UTM_zone_33N") == 0);

    double x = 1;
    double y = 2;
    REQUIRE(GTIFImageToPCS(keys, &x, &y) && x == 500010 && y == 3999980);
    REQUIRE(GTIFPCSToImage(keys, &x, &y) && x == 1 && y == 2);

    /* This one calls several of the others, and finds the module's before the library's own. */
    GTIFDefn definition;
    REQUIRE(GTIFGetDefn(keys, &definition) && definition.MapSys == MapSys_UTM_North && definition.Zone == 33);

    GTIFFree(keys);
    XTIFFClose(tiff);
    return remove(arguments[1]);
}
