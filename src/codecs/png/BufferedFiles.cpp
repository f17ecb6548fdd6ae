#include "codecs/png/BufferedFiles.h"

#include <algorithm>

#include "core/Failures.h"

namespace Orvo {
namespace {

constexpr int blockBytes = 64 << 10;

}  // namespace

BufferedFileInput::BufferedFileInput(os::File file) : file_(std::move(file)), block_(blockBytes) {}

void BufferedFileInput::read(int size, void* buffer, int* bytesRead) {
    if (position_ == filled_) {
        file_.read(blockBytes, block_.data(), &filled_);
        position_ = 0;
    }
    *bytesRead = std::min(size, filled_ - position_);
    std::copy_n(block_.data() + position_, *bytesRead, static_cast<std::uint8_t*>(buffer));
    position_ += *bytesRead;
}

bool BufferedFileOutput::write(int size, const void* data) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    block_.insert(block_.end(), bytes, bytes + size);
    if (block_.size() >= blockBytes) flush();
    return true;
}

void BufferedFileOutput::flush() {
    if (!file_.write(static_cast<int>(block_.size()), block_.data())) failAsCorrupt();
    block_.clear();
}

void BufferedFileOutput::close() {
    flush();
    file_.close();
}

}  // namespace Orvo
