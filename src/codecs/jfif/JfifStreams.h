#pragma once

#include <orvo/ImageFormatCodec.h>

#include <array>
#include <cstdint>

#include "codecs/jfif/JpegObject.h"

namespace Orvo {

/// Feeds libjpeg from a stream. Data that end too early are followed by end-of-image markers, and a warning.
class JfifStreamSource : public jpeg_source_mgr {
public:
    JfifStreamSource(jpeg_decompress_struct& jpeg, DataStreamInterface& stream);
    JfifStreamSource(const JfifStreamSource&) = delete;

    /// The bytes that the stream has given so far.
    std::int64_t bytesRead() const { return bytesRead_; }
    /// Takes the next bytes ahead of libjpeg. With a null `out` they are dropped.
    void take(std::size_t count, void* out);

private:
    static JfifStreamSource& of(j_decompress_ptr jpeg) { return static_cast<JfifStreamSource&>(*jpeg->src); }
    void fill();

    jpeg_decompress_struct& jpeg_;
    DataStreamInterface& stream_;
    std::int64_t bytesRead_ = 0;
    std::array<JOCTET, 64 << 10> buffer_;
};

/// Passes what libjpeg writes on to a stream, and flushes it at the end.
class JfifStreamDestination : public jpeg_destination_mgr {
public:
    JfifStreamDestination(jpeg_compress_struct& jpeg, DataStreamInterface& stream);
    JfifStreamDestination(const JfifStreamDestination&) = delete;

private:
    static JfifStreamDestination& of(j_compress_ptr jpeg) { return static_cast<JfifStreamDestination&>(*jpeg->dest); }
    /// Writes the first `count` bytes of the buffer, and frees all of it.
    void drain(std::size_t count);

    DataStreamInterface& stream_;
    std::array<JOCTET, 4096> buffer_;
};

}  // namespace Orvo
