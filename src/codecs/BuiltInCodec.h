#pragma once

#include <orvo/ImageFormatCodec.h>

#include <memory>
#include <new>
#include <optional>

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

/// What the four readers share: memory that runs out while they read throws the library's SystemException.
class BuiltInReader : public CodecFile<ReadImageFileInterface> {
public:
    int getNumFrames() final {
        return reportingMemory([&] { return countFrames(); });
    }
    ReadImageFileFrameInterface* openFrame(int index) final {
        return reportingMemory([&] { return openFrameAt(index).release(); });
    }

protected:
    using CodecFile::CodecFile;

    virtual int countFrames() = 0;
    /// Null when the file has no such frame.
    virtual std::unique_ptr<ReadImageFileFrameInterface> openFrameAt(int index) = 0;
};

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
/// Throws FormatCodecException "RowIterator-Set Parameters mismatch".
[[noreturn]] void refuseRowsMismatch();
/// Throws FormatCodecException unless `rows` can fill a frame of `size` whose pixels take `pixelBits` each: it has at
/// least the frame's rows and columns, and its rows hold at least the bytes of the frame's. Only the counts are asked,
/// so nothing is read. The rows that a writer is handed keep these answers for the whole write.
void checkRowsFill(RowIteratorInterface& rows, const Vector2i& size, int pixelBits);
/// Whether a palette of `entries` colours serves a file whose indices have `indexBits`: it has a colour, and no more
/// than the indices can name.
constexpr bool paletteFits(int entries, int indexBits) {
    return indexBits >= 1 && indexBits <= 8 && entries >= 1 && entries <= 1 << indexBits;
}
/// Throws as refuseMismatch() unless paletteFits().
void checkPaletteFits(int entries, int indexBits);

/// The frames that a writer puts into one file.
enum class FramesPerFile : int { One = 0, Many = 1 };

/// A writer that takes every frame through one sequence. First come the format's checks, checkFrame(), which refuse
/// what it cannot write before the disk is touched. Then the picture's file is staged (os::StagedFile: under a
/// hidden name beside its path, or as a scratch file), unless setFile() staged it; the frame's side files are staged
/// beside theirs (addSideFiles()), and the picture is written into its file (writePicture()). Only then does the
/// picture take its path's name, and its side files theirs after it; where one cannot, the picture is taken back. So
/// a failure at any moment leaves the old files as they were, and a crash leaves at most hidden ones, or a picture
/// that was being copied into its old file. A file of several frames takes its name with the first.
class BuiltInWriter : public CodecFile<WriteImageFileInterface> {
public:
    /// Notes the path. A writer that never replaces a file makes its own at once, and answers whether it could.
    bool setFile(const FileSpecifier& file) override;
    /// Throws FormatCodecException for what the format cannot write, FileIOException for what the system refuses,
    /// and the library's SystemException when memory runs out, also in the format's library.
    int writeFrame(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) final;

protected:
    /// With a stream, which stays the caller's, the writer writes to it and not to a file.
    BuiltInWriter(ImageFormatCodec* codec, os::Existing existing, FramesPerFile frames,
                  DataStreamInterface* stream = nullptr)
        : CodecFile(codec), stream_(stream), existing_(existing), frames_(frames) {}

    /// Throws FormatCodecException for a frame or rows that the format cannot write as they are meant. Answers the
    /// frame's size, or nothing for a frame that the writer leaves alone without a word. Here and in writePicture(),
    /// the rows answer what the caller's answered first (TakenRows), so what is checked is what is written.
    virtual std::optional<Vector2i> checkFrame(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) = 0;
    /// Adds the georeference of a checked frame to its side files. Throws FileIOException.
    virtual void addSideFiles(WriteImageFileFrameInterface& frame, SideFileWrite& sideFiles) = 0;
    /// Writes a checked frame into `file`, or into the stream when it is null. Answers false for a frame that the
    /// format's library cannot store, which then counts for nothing.
    virtual bool writePicture(WriteImageFileFrameInterface& frame, RowIteratorInterface& rows, os::File* file) = 0;
    /// Takes what writePicture() left out of `file`, whose earlier frames stay.
    virtual void dropPicture(os::File* /*file*/) {}
    /// Follows a frame that is whole, and has its name with its side files.
    virtual void frameCounted() {}
    /// What writeFrame() answers for a frame that it wrote or left alone.
    virtual int answer() const { return 0; }

    int framesWritten() const { return framesWritten_; }
    /// Whether the writer has a file that it can write into, or a stream.
    bool hasOutput() const { return stream_ || (output_ && output_->file()); }
    bool writesToStream() const { return stream_ != nullptr; }
    /// The side files that a frame of this writer's file can have.
    std::unique_ptr<CorrelationPropertySetIterator> writableCorrelations();
    /// Throws FileIOException for a write into the picture's file that failed.
    [[noreturn]] void failToWrite(const os::File& file) const;

    /// Hands `encode` the stream or, without one, a stream over `file`; then flushes it.
    template <class Encode>
    void deliver(os::File* file, Encode&& encode) {
        if (!file) {
            encode(*stream_);
            stream_->flush();
            return;
        }
        FileOutput output(*file, diskPathOf(file_));
        encode(output);
        output.flush();
    }

private:
    /// Makes the picture's file, unless the writer has it. Throws FileIOException when it cannot be made.
    os::File& stage();
    void writeInto(WriteImageFileFrameInterface& frame, RowIteratorInterface& rows, const Vector2i& size);

    DataStreamInterface* stream_;
    os::Existing existing_;
    FramesPerFile frames_;
    std::optional<os::StagedFile> output_;  ///< until its name is taken, or for as long as it takes frames
    int framesWritten_ = 0;
};

}  // namespace Orvo
