/*
 * Feeds the codecs from a memory buffer or from a host's stream. The stream readers pass the
 * reported number of bytes through one check before a codec sees it, while the buffer reader works
 * the number out itself and needs none.
 */
#include "host/StreamAdapters.h"

#include <veltrane/Status.h>

#include <algorithm>

#include "core/Failures.h"

int ReadOnlyDataStream::deliveredCount(std::int64_t count, int size) {
    if (!isPossibleCount(count, size)) Orvo::failAsCorrupt();
    return static_cast<int>(count);
}

void BufferedOrvoDataStream::read(int size, void* buffer, int* bytesRead) {
    // A negative size counts as 0. With 10 bytes left, reads of 4 deliver 4, 4, 2 and then 0.
    const std::size_t count = std::min<std::size_t>(std::max(size, 0), rest_.size());
    std::copy_n(rest_.begin(), count, static_cast<unsigned char*>(buffer));
    rest_ = rest_.subspan(count);
    *bytesRead = static_cast<int>(count);
}

void LumoInputStreamOrvoDataStream::read(int size, void* buffer, int* bytesRead) {
    *bytesRead = deliveredCount(stream_ ? stream_->read(buffer, size) : 0, size);
}

void ReleaseReference::operator()(IUnknown* object) const {
    Orvo::attempt([object] { object->Release(); });
}

StreamReference queryStream(IUnknown* object) {
    void* face = nullptr;
    // A successful QueryInterface hands out a reference of its own, which the returned pointer
    // releases.
    if (!object || object->QueryInterface(Veltrane::IID_IStream, &face) != Veltrane::Success) return nullptr;
    return StreamReference(static_cast<IStream*>(face));
}

void IStreamOrvoDataStream::read(int size, void* buffer, int* bytesRead) {
    std::uint32_t count = 0;
    if (stream_) stream_->Read(buffer, size, &count);
    *bytesRead = deliveredCount(count, size);
}
