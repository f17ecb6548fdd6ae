// A host that uses libtiff itself after each time that a plug-in has loaded the module, used it and unloaded it.

#include <dlfcn.h>
#include <tiffio.h>

#include "GeoTiffSample.h"

int main(int count, char** arguments) {
    REQUIRE(count == 4);
    const char* const pluginPath = arguments[1];
    const char* const modulePath = arguments[2];
    const char* const imagePath = arguments[3];
    writeGeoTiffSample(imagePath);

    for (int round = 0; round < 2; ++round) {
        void* plugin = dlopen(pluginPath, RTLD_NOW);
        REQUIRE(plugin);
        REQUIRE(reinterpret_cast<bool (*)(const char*)>(dlsym(plugin, "useModule"))(imagePath));
        dlclose(plugin);
        REQUIRE(!dlopen(modulePath, RTLD_NOW | RTLD_NOLOAD));

        uint8_t row[2] = {};
        TIFF* tiff = TIFFOpen(imagePath, "r");
        REQUIRE(tiff && TIFFReadScanline(tiff, row, 1) == 1 && row[1] == 4);
        TIFFClose(tiff);
        // Both of these give libtiff something to report.
        REQUIRE(!TIFFOpen(pluginPath, "r") && !TIFFOpen("", "r"));
    }
    return remove(imagePath);
}
