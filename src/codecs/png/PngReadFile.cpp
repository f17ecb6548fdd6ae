/*
 * Opens a PNG from a file or a stream, reads its header during construction and offers one frame,
 * which works with the decoder held here.
 */
#include "codecs/png/PngReadFile.h"

#include "codecs/png/PngReadFileFrame0.h"

namespace Orvo {

PngReadFile::PngReadFile(ImageFormatCodec* codec, const FileSpecifier& file,
                         std::unique_ptr<CorrelationPropertySetIterator> correlations)
    : BuiltInReader(codec, file), correlations_(std::move(correlations)) {
    // The decoder reads through the stored input, which must outlive it.
    decoder_.emplace(input_.emplace(openImageFile(file))).readHeader();
}

PngReadFile::PngReadFile(ImageFormatCodec* codec, DataStreamInterface* stream) : BuiltInReader(codec), stream_(stream) {
    if (stream) decoder_.emplace(*stream).readHeader();
}

PngReadFile::~PngReadFile() {
    if (stream_) attempt([this] { stream_->flush(); });
}

std::unique_ptr<ReadImageFileFrameInterface> PngReadFile::openFrameAt(int index) {
    // A null stream leaves no decoder and therefore no frame.
    if (index != 0 || !decoder_) return nullptr;
    return std::make_unique<PngReadFileFrame0>(*decoder_, stream_ ? nullptr : &file_, correlations_.get());
}

}  // namespace Orvo
