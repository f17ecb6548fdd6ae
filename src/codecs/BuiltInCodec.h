#pragma once

#include <orvo/ImageFormatCodec.h>

#include <memory>
#include <new>

#include "codecs/CodecFiles.h"
#include "codecs/correlation/CorrelationSet.h"
#include "core/Failures.h"
#include "core/Version.h"

namespace Orvo {

/// The version of the contract that the built-in codecs implement.
class BuiltInApiVersion final : public FormatCodecApiVersionInterface {
public:
    int getMajorVersion() const override { return 1; }
    int getMinorVersion() const override { return 1; }
};

/// The answers that the four built-in codecs share.
class BuiltInCodec : public ImageFormatCodec {
public:
    void getVersion(int& major, int& minor, int& build) override;
    void getApiVersion(int& major, int& minor) override;
    int getInterfaceCode() override { return 17; }
    bool canCreateFile(const FileSpecifier& file) override;
    ProbeClass getProbeClass() override { return ProbeClass::Signature; }
    ReadImageFileInterface* openForReadWithLocator(const FileSpecifier& file, SideFileLocator* locator) override;
    ReadImageFileInterface* openForRead(const FileSpecifier& file) override;

protected:
    explicit BuiltInCodec(std::string_view versionText) : version_(versionText) {}

    virtual std::unique_ptr<ReadImageFileInterface> createReader(
        const FileSpecifier& file, std::unique_ptr<CorrelationPropertySetIterator> correlations) = 0;

private:
    Version version_;
};

/// What a reader and a writer both keep: their codec and their file.
template <class Interface>
class CodecFile : public Interface {
public:
    ImageFormatCodec* getCodec() override { return codec_; }
    const FileSpecifier* getFileSpecifier() override { return &file_; }
    int getReservedValue() override { return 1; }
    FileSpecifier copyFileSpecifier() override { return file_; }

protected:
    explicit CodecFile(ImageFormatCodec* codec, const FileSpecifier& file = {}) : codec_(codec), file_(file) {}

    ImageFormatCodec* codec_;
    FileSpecifier file_;
};

using BuiltInReader = CodecFile<ReadImageFileInterface>;

/// What a factory of the contract answers: the object that `make` builds, or null when memory runs out.
template <class Make>
auto releasedOrNull(Make&& make) -> decltype(make().release()) {
    try {
        return make().release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

/// Whether `rows` can fill a frame of `size` whose pixels take `pixelBits` each: it has at least the frame's rows and
/// columns, and its rows hold at least the bytes of the frame's. Only the counts are asked, so nothing is read.
bool rowsCanFill(RowIteratorInterface& rows, const Vector2i& size, int pixelBits);

/// A writer that refuses what it cannot write before it touches the disk: its checks, rowsCanFill() among them, come
/// first, then the side files, and last the picture.
class BuiltInWriter : public CodecFile<WriteImageFileInterface> {
public:
    /// Only notes the path.
    bool setFile(const FileSpecifier& file) override;
    /// Reports even a lack of memory as a library exception.
    int writeFrame(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) final;

protected:
    /// With a stream, which stays the caller's, the writer writes to it and not to a file.
    explicit BuiltInWriter(ImageFormatCodec* codec, DataStreamInterface* stream = nullptr)
        : CodecFile(codec), stream_(stream) {}

    virtual int write(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) = 0;
    /// The side files that a frame of this writer's file can have.
    std::unique_ptr<CorrelationPropertySetIterator> writableCorrelations();
    bool writesToStream() const { return stream_ != nullptr; }

    /// Hands `encode` the stream or, without one, the file, which only now is created or emptied through a
    /// `FileOutput`; then flushes the one or closes the other. Throws FormatCodecException when the file cannot be
    /// made or its data may not have arrived.
    template <class FileOutput, class Encode>
    void deliver(Encode&& encode) {
        if (stream_) {
            encode(*stream_);
            stream_->flush();
        } else {
            FileOutput output(os::File::createOrReplace(diskPathOf(file_).c_str()));
            encode(output);
            output.close();
        }
    }

private:
    DataStreamInterface* stream_;
};

}  // namespace Orvo
