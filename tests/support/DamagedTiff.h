#pragma once

#include <string>

#include "support/Frames.h"

namespace Orvo::test {

/// A file that libtiff writes in strips and that is then damaged where one strip's data should be: 8 bytes of 0xFF.
/// libtiff's fax and JPEG decoders report such damage to the error handler alone, and answer that the strip is whole.
struct DamagedTiff {
    struct Reports {
        int errors = 0;
        int warnings = 0;
    };

    /// An 800 x 600 G4 file of rings, in which 0 is white, in strips of 64 rows; damaged at strip 2's offset + 100.
    static DamagedTiff fax();
    /// A 640 x 480 JPEG file of RGB gradients, in strips of 16 rows; damaged at strip 5's offset + 300.
    static DamagedTiff jpeg();
    /// The same in tiles of 128 x 128, damaged in the first tile of the second row.
    static DamagedTiff tiledJpeg();

    /// Writes the file, whole or damaged.
    void write(const std::string& path, bool damaged = true) const;
    /// The pixels as libtiff decodes them from a file in strips, in 1 bit or in RGBA, whatever errors it reports.
    Raster decode(const std::string& path) const;
    /// What libtiff reports while it decodes each strip of a file in strips. Nothing is printed.
    std::vector<Reports> reportsByStrip(const std::string& path) const;

    int compression;
    Raster picture;  ///< in 1 bit or in RGBA
    int rowsPerStrip;
    int damagedStrip;  ///< or tile
    int damageOffset;  ///< into that strip's data
    int tileEdge = 0;  ///< 0: in strips
};

}  // namespace Orvo::test
