#include "codecs/jfif/JfifDecoder.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/Limits.h"

namespace Orvo {
namespace {

template <class Jpeg>
JfifDecoder& decoderOf(Jpeg* jpeg) {
    return *static_cast<JfifDecoder*>(jpeg->client_data);
}

}  // namespace

JfifDecoder::JfifDecoder(DataStreamInterface& stream) : source_(jpeg_, stream) {
    jpeg_.client_data = this;
    jpeg_.mem->max_memory_to_use = limits::decoderMemory;
    progress_.progress_monitor = [](j_common_ptr jpeg) { decoderOf(jpeg).checkLimits(); };
    jpeg_.progress = &progress_;

    // The list in which libjpeg would save the comments takes quadratic time to build.
    jpeg_set_marker_processor(&jpeg_, JPEG_COM, [](j_decompress_ptr jpeg) -> boolean {
        decoderOf(jpeg).readComment();
        return TRUE;
    });
    jpeg_read_header(&jpeg_, TRUE);
    jpeg_save_markers(&jpeg_, JPEG_COM, 0);

    jpeg_.dct_method = JDCT_FLOAT;
    if (colorKind() == ColorKind::Rgb) jpeg_.out_color_space = JCS_EXT_RGBA;
}

ColorKind JfifDecoder::colorKind() const {
    if (jpeg_.out_color_space == JCS_UNKNOWN) return ColorKind::None;
    return jpeg_.out_color_space == JCS_GRAYSCALE ? ColorKind::Gray : ColorKind::Rgb;
}

template <class Step>
void JfifDecoder::run(Step step) {
    try {
        step();
    } catch (...) {
        jpeg_abort_decompress(&jpeg_);
        throw;
    }
}

void JfifDecoder::start() {
    if (std::exchange(started_, true)) failAsCorrupt();
    run([&] { jpeg_start_decompress(&jpeg_); });
}

void JfifDecoder::readRow(std::uint8_t* row) {
    run([&] { jpeg_read_scanlines(&jpeg_, &row, 1); });
}

bool JfifDecoder::finish() {
    bool finished = false;
    run([&] { finished = jpeg_finish_decompress(&jpeg_); });
    return finished;
}

void JfifDecoder::readComment() {
    std::array<std::uint8_t, 2> length{};
    source_.take(length.size(), length.data());
    const int size = (length[0] << 8 | length[1]) - static_cast<int>(length.size());
    if (size < 0) return;
    std::string text(size, '\0');
    source_.take(text.size(), text.data());
    comments_.emplace_back(size, text.data(), nullptr);
}

// libjpeg calls this before each row of blocks that it takes in, and each row of pixels that it gives out.
void JfifDecoder::checkLimits() const {
    const std::int64_t columns = jpeg_.image_width;
    const std::int64_t rows = jpeg_.image_height;
    // The rows that it holds once the next row of blocks is in, so that the last one is counted too.
    const std::int64_t rowsReached = (std::int64_t{jpeg_.input_iMCU_row} + 1) * jpeg_.max_v_samp_factor * DCTSIZE;
    const std::int64_t allowed = std::max(limits::jpegPaddedPixels, source_.bytesRead() * limits::jpegPixelsPerByte);
    if (std::min(rowsReached, rows) * columns > allowed) failAsCorrupt();

    const int scans = jpeg_.input_scan_number;
    if (scans > limits::jpegScans) failAsCorrupt();
    if (scans > limits::jpegScansAtAnySize && scans * rows * columns > limits::jpegScansAtAnySize * allowed)
        failAsCorrupt();
}

}  // namespace Orvo
