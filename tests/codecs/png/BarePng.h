#pragma once

#include "support/Frames.h"

namespace Orvo::test {

/// R, G, B, A pixels as libpng alone reads them.
Raster decodedByLibpng(const Bytes& file);

}  // namespace Orvo::test
