#pragma once

#include <orvo/ImageFormatCodec.h>

#include <memory>
#include <new>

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

class BuiltInWriter : public CodecFile<WriteImageFileInterface> {
public:
    /// Only notes the path.
    bool setFile(const FileSpecifier& file) override;
    /// Reports even a lack of memory as a library exception.
    int writeFrame(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) final;

protected:
    using CodecFile::CodecFile;

    virtual int write(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) = 0;
    /// The side files that a frame of this writer's file can have.
    std::unique_ptr<CorrelationPropertySetIterator> writableCorrelations();
};

}  // namespace Orvo
