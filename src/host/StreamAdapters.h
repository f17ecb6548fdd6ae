#pragma once

#include <orvo/ImageFormatCodec.h>
#include <veltrane/Streams.h>

#include <cstdint>
#include <memory>
#include <span>

/// Whether a host's stream can have delivered `count` bytes for a read of `requested`. Some streams store a larger
/// count than they were asked for once their data are spent; believing it would read bytes that never came.
constexpr bool isPossibleCount(std::int64_t count, int requested) {
    return count >= 0 && count <= requested;
}

/// The host's data as the codecs want it. None of it can be written.
class ReadOnlyDataStream : public Orvo::DataStreamInterface {
public:
    bool write(int /*size*/, const void* /*data*/) final { return false; }
    void flush() final {}

protected:
    /// What a host's stream says it delivered for a read of `size` bytes. A count that is not isPossibleCount() throws
    /// FormatCodecException, so that it is taken neither for the end of the data nor for bytes that never came.
    static int deliveredCount(std::int64_t count, int size);
};

class BufferedOrvoDataStream final : public ReadOnlyDataStream {
public:
    BufferedOrvoDataStream(const unsigned char* data, unsigned length) : rest_(data, data ? length : 0) {}

    void read(int size, void* buffer, int* bytesRead) override;

private:
    std::span<const unsigned char> rest_;
};

class LumoInputStreamOrvoDataStream final : public ReadOnlyDataStream {
public:
    explicit LumoInputStreamOrvoDataStream(LumoCore::LumoInputStream* stream) : stream_(stream) {}

    void read(int size, void* buffer, int* bytesRead) override;

private:
    LumoCore::LumoInputStream* stream_;
};

struct ReleaseReference {
    void operator()(IUnknown* object) const;
};
using StreamReference = std::unique_ptr<IStream, ReleaseReference>;

/// Null when `object` is null or offers no stream.
StreamReference queryStream(IUnknown* object);

class IStreamOrvoDataStream final : public ReadOnlyDataStream {
public:
    explicit IStreamOrvoDataStream(IUnknown* object) : stream_(queryStream(object)) {}

    void read(int size, void* buffer, int* bytesRead) override;

private:
    StreamReference stream_;
};
