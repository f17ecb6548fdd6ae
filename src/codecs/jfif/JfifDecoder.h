#pragma once

#include <vector>

#include "codecs/jfif/JfifStreams.h"

namespace Orvo {

/// Decodes one JPEG once, within the limits of core/Limits.h. Every failure throws FormatCodecException.
class JfifDecoder {
public:
    /// Reads the header. `stream` must outlive the decoder.
    explicit JfifDecoder(DataStreamInterface& stream);

    const jpeg_decompress_struct& header() const { return jpeg_; }
    /// The comment markers before the first scan, in order.
    const std::vector<StringBuffer>& comments() const { return comments_; }
    /// Gray, Rgb, or None for components whose meaning is not known.
    ColorKind colorKind() const;

    /// Whether start() has been called, after which the decoder cannot go back to the first row.
    bool hasStarted() const { return started_; }
    void start();
    /// Decodes the next row, as gray levels or as R, G, B, 255.
    void readRow(std::uint8_t* row);
    /// Reads on to the end of the image, once every row has been decoded.
    bool finish();

private:
    /// Runs a step of the decoding. After one has failed, libjpeg refuses all others.
    template <class Step>
    void run(Step step);
    void readComment();
    void checkLimits() const;

    JpegObject<jpeg_decompress_struct> jpeg_;
    JfifStreamSource source_;
    jpeg_progress_mgr progress_{};
    std::vector<StringBuffer> comments_;
    bool started_ = false;
};

}  // namespace Orvo
