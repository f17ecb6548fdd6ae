#pragma once

#include <orvo/ImageFormatCodec.h>

#include <memory>
#include <new>

#include "codecs/CodecFiles.h"
#include "codecs/correlation/CorrelationSet.h"
#include "core/Failures.h"
#include "core/Version.h"
#include "os/StagedFile.h"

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

// The refusals that every writer shares, so that one fault gets one code and one text whichever writer meets it.

/// Throws FormatCodecException "Required Properties Not Set".
[[noreturn]] void refuseUnset();
/// Throws FormatCodecException "Parameters Set mismatch".
[[noreturn]] void refuseMismatch();
/// Throws FormatCodecException unless `rows` can fill a frame of `size` whose pixels take `pixelBits` each: it has at
/// least the frame's rows and columns, and its rows hold at least the bytes of the frame's. Only the counts are asked,
/// so nothing is read.
void checkRowsFill(RowIteratorInterface& rows, const Vector2i& size, int pixelBits);
/// Whether a palette of `entries` colours serves a file whose indices have `indexBits`: it has a colour, and no more
/// than the indices can name.
constexpr bool paletteFits(int entries, int indexBits) {
    return indexBits >= 1 && indexBits <= 8 && entries >= 1 && entries <= 1 << indexBits;
}
/// Throws as refuseMismatch() unless paletteFits().
void checkPaletteFits(int entries, int indexBits);

/// A writer that refuses what it cannot write before it touches the disk: its checks, checkRowsFill() among them, come
/// first, then the side files, and last the picture. A file is written under a name of its own beside its path, and
/// takes the path's name only once it is whole, so no failure, however late, harms a file that has that name.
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
    /// Throws as refuseUnset() when there is neither a stream nor a path.
    void checkOutputSet() const;

    /// A new file for the path, which is not open when it cannot be made, or when `existing` keeps a file that has
    /// the path's name.
    os::StagedFile stageFile(os::Existing existing) const;
    /// Gives the file the path's name. Throws FormatCodecException when that cannot be done.
    static void place(os::StagedFile& file);

    /// Hands `encode` the stream or, without one, a `FileOutput` over a new file, which takes the place of the path
    /// once it is closed; then flushes the one or closes the other. Throws FormatCodecException when the file cannot
    /// be made or placed, or its data may not have arrived.
    template <class FileOutput, class Encode>
    void deliver(Encode&& encode) {
        if (stream_) {
            encode(*stream_);
            stream_->flush();
        } else {
            os::StagedFile staged = stageFile(os::Existing::Replace);
            FileOutput output(std::move(staged.file()));
            encode(output);
            output.close();
            place(staged);
        }
    }

private:
    DataStreamInterface* stream_;
};

}  // namespace Orvo
