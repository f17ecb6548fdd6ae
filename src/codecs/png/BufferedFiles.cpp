/*
 * Serves many small reads from one 64 KB block, refilled once it is used up.
 */
#include "codecs/png/BufferedFiles.h"

#include <algorithm>

#include "core/Failures.h"

namespace Orvo {
namespace {

constexpr int blockBytes = 64 << 10;

}  // namespace

BufferedFileInput::BufferedFileInput(os::File file) : file_(std::move(file)), block_(blockBytes) {}

void BufferedFileInput::read(int size, void* buffer, int* bytesRead) {
    // With 10 bytes left, a request for 64 gets 10; pngStreamRead asks again for the rest.
    if (position_ == filled_) {
        file_.read(blockBytes, block_.data(), &filled_);
        position_ = 0;
    }
    *bytesRead = std::min(size, filled_ - position_);
    std::copy_n(block_.data() + position_, *bytesRead, static_cast<std::uint8_t*>(buffer));
    position_ += *bytesRead;
}

}  // namespace Orvo
