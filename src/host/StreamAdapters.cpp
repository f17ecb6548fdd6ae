#include "host/StreamAdapters.h"

#include <veltrane/Status.h>

#include <algorithm>

#include "core/Failures.h"

void BufferedOrvoDataStream::read(int size, void* buffer, int* bytesRead) {
    const std::size_t count = std::min<std::size_t>(std::max(size, 0), rest_.size());
    std::copy_n(rest_.begin(), count, static_cast<unsigned char*>(buffer));
    rest_ = rest_.subspan(count);
    *bytesRead = static_cast<int>(count);
}

void LumoInputStreamOrvoDataStream::read(int size, void* buffer, int* bytesRead) {
    const int count = stream_ ? stream_->read(buffer, size) : 0;
    if (count < 0 || count > size) Orvo::failAsCorrupt();
    *bytesRead = count;
}

void ReleaseReference::operator()(IUnknown* object) const {
    Orvo::attempt([object] { object->Release(); });
}

StreamReference queryStream(IUnknown* object) {
    void* face = nullptr;
    if (!object || object->QueryInterface(Veltrane::IID_IStream, &face) != Veltrane::Success) return nullptr;
    return StreamReference(static_cast<IStream*>(face));
}

void IStreamOrvoDataStream::read(int size, void* buffer, int* bytesRead) {
    std::uint32_t count = 0;
    if (stream_) stream_->Read(buffer, size, &count);
    *bytesRead = static_cast<int>(std::min<std::uint32_t>(count, size));
}
