/*
 * Holds the one libgeotiff handle in which callGeoTiff() looks functions up.
 */
#include "codecs/tiff/GeoTiffLibrary.h"

namespace Orvo {

const os::SharedLibrary& geoTiffLibrary() {
    static const os::SharedLibrary library(GEOTIFF_SONAME);
    return library;
}

}  // namespace Orvo
