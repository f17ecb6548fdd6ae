#pragma once

#include <string>

#include "Pictures.h"

/// The codec libraries on their own. They write the images, and their decoding is the limit of a first view.
namespace bench {

void writeJpeg(const std::string& path, const Picture& photo);
void writePng(const std::string& path, const Picture& photo);
/// LZW tiles of `tileEdge` pixels a side, the photograph repeated to fill `size`.
void writeTiledTiff(const std::string& path, const Picture& photo, const Orvo::Vector2i& size, int tileEdge = 256);
/// One Group 4 strip.
void writeFaxTiff(const std::string& path, const Picture& scan);

/// Decodes what it takes to show `region`, and keeps nothing.
void decode(const std::string& path, const Orvo::Extent& region);

}  // namespace bench
