/*
 * Joins libjpeg to the program's streams through fixed buffers, one class for each direction. The
 * constructors install callbacks without captures, which find their object again through the `src`
 * or `dest` pointer of the libjpeg structure. The objects must therefore stay in place while
 * libjpeg uses them.
 */
#include "codecs/jfif/JfifStreams.h"

#include <jerror.h>

#include <algorithm>

namespace Orvo {
namespace {

constexpr std::array<JOCTET, 2> endOfImage{0xFF, JPEG_EOI};

}  // namespace

JfifStreamSource::JfifStreamSource(jpeg_decompress_struct& jpeg, DataStreamInterface& stream)
    : jpeg_source_mgr{}, jpeg_(jpeg), stream_(stream) {
    init_source = term_source = [](j_decompress_ptr) {};
    // TRUE tells libjpeg that data are ready; FALSE would suspend the decoding.
    fill_input_buffer = [](j_decompress_ptr self) -> boolean {
        of(self).fill();
        return TRUE;
    };
    // A negative count would turn into a huge std::size_t, so it is raised to 0 first.
    skip_input_data = [](j_decompress_ptr self, long count) { of(self).take(std::max(count, 0L), nullptr); };
    resync_to_restart = jpeg_resync_to_restart;
    jpeg.src = this;
}

// May span several fills: with 3 bytes held, a request for 5 copies 3, refills and copies 2.
void JfifStreamSource::take(std::size_t count, void* out) {
    while (count > 0) {
        if (bytes_in_buffer == 0) fill();
        const std::size_t held = std::min(count, bytes_in_buffer);
        if (out) out = std::copy_n(next_input_byte, held, static_cast<JOCTET*>(out));
        next_input_byte += held;
        bytes_in_buffer -= held;
        count -= held;
    }
}

void JfifStreamSource::fill() {
    const int room = static_cast<int>(buffer_.size());
    int count = 0;
    stream_.read(room, buffer_.data(), &count);
    if (count > room) failAsCorrupt();
    if (count > 0) {
        bytesRead_ += count;
        next_input_byte = buffer_.data();
        bytes_in_buffer = count;
    } else {
        // The made-up marker is left out of bytesRead_, so it does not raise the pixel allowance
        // in JfifDecoder::checkLimits().
        WARNMS(&jpeg_, JWRN_JPEG_EOF);
        next_input_byte = endOfImage.data();
        bytes_in_buffer = endOfImage.size();
    }
}

JfifStreamDestination::JfifStreamDestination(jpeg_compress_struct& jpeg, DataStreamInterface& stream)
    : jpeg_destination_mgr{}, stream_(stream) {
    // Writes nothing, but points libjpeg at the empty buffer.
    init_destination = [](j_compress_ptr self) { of(self).drain(0); };
    empty_output_buffer = [](j_compress_ptr self) -> boolean {
        // libjpeg calls this when the buffer is full, so all of it goes out, whatever
        // free_in_buffer says.
        of(self).drain(of(self).buffer_.size());
        return TRUE;
    };
    term_destination = [](j_compress_ptr self) {
        JfifStreamDestination& destination = of(self);
        // Only the used part is left to write: with 96 of 4096 bytes free, 4000.
        destination.drain(destination.buffer_.size() - destination.free_in_buffer);
        destination.stream_.flush();
    };
    jpeg.dest = this;
}

void JfifStreamDestination::drain(std::size_t count) {
    if (count > 0 && !stream_.write(static_cast<int>(count), buffer_.data())) failAsCorrupt();
    next_output_byte = buffer_.data();
    free_in_buffer = buffer_.size();
}

}  // namespace Orvo
