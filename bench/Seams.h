#pragma once

#include <filesystem>

/// How a screen that is put together from regions differs from the same screen read at once.
namespace bench {

/// Writes a noise image to `path` and adds a job for each quality and zoom, whose counter "differing_pct" gives the
/// share of the screen's pixels that differ.
void addSeams(const std::filesystem::path& path);

}  // namespace bench
