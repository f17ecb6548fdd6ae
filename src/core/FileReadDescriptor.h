#pragma once

#include <orvo/ImageFormatCodec.h>

#include <memory>
#include <optional>

#include "core/RowProvider.h"
#include "core/filters/Resampler.h"

namespace Orvo {

/// The best way to a descriptor's pixels.
enum class AccessMode : int { RowsOnly = 0, DirectTiles = 1, SubSampling = 2, Stream = 5 };

/// What FileReadDescriptorImp::supports() can be asked.
enum class ReadFeature : int { RowsInOrder = 0, DirectTiles = 1, SubSampling = 2, SubRegions = 3, Association = 4 };

/// A file or stream opened through its codec, with one of its frames selected. Providers and properties that it
/// hands out are the caller's; a provider is deleted before the descriptor is closed or changes its frame.
/// Failures throw FileDescriptorException, named after the operation that fails, or whatever the codec throws.
class FileReadDescriptorRep {
public:
    /// Opens the other's file anew, at frame 0. A stream cannot be opened twice.
    virtual void constructCopy(const FileReadDescriptorRep& other) = 0;
    /// The stream stays the caller's and must outlive the descriptor.
    virtual void constructFromStream(DataStreamInterface* stream, ImageFormatCodec* codec) = 0;
    virtual void constructWithCodec(const FileSpecifier& file, ImageFormatCodec* codec) = 0;
    /// Lets the session find the codec.
    virtual void construct(const FileSpecifier& file) = 0;
    /// Opens a closed file at the frame that it had. Every operation that needs the file does this by itself.
    virtual void reopen() = 0;
    virtual void close() = 0;

    /// Leaves `out` as it is for a stream.
    virtual void getFileSpecifier(FileSpecifier& out) const = 0;
    virtual Vector2i size() = 0;
    virtual const DataModel* dataModel() const = 0;
    virtual ImageFormatCodec* codec() const = 0;
    virtual int frameCount() = 0;
    virtual int frameIndex() const = 0;
    /// Answers false, and keeps the frame that it has, when there is no such frame.
    virtual bool selectFrame(int index) = 0;
    virtual AccessMode accessMode() = 0;
    virtual FormatCodecPropertySetIterator* properties() = 0;
    virtual FormatCodecPropertyInterface* property(const StringBuffer& name) = 0;
    virtual FormatCodecPropertyInterface* propertyOfKind(PropertyId id) = 0;
    virtual RowProviderInterface* rowProvider() = 0;
    /// The frame with both sides multiplied by `scale`.
    virtual RowProviderInterface* scaledRowProvider(const double& scale, ResamplerKind resamplerKind) = 0;
    virtual ~FileReadDescriptorRep() = default;
};

class FileReadDescriptorImp final : public FileReadDescriptorRep {
public:
    void constructCopy(const FileReadDescriptorRep& other) override;
    void constructFromStream(DataStreamInterface* stream, ImageFormatCodec* codec) override;
    void constructWithCodec(const FileSpecifier& file, ImageFormatCodec* codec) override;
    void construct(const FileSpecifier& file) override;
    void reopen() override;
    void close() override;

    void getFileSpecifier(FileSpecifier& out) const override;
    Vector2i size() override;
    const DataModel* dataModel() const override { return model_.get(); }
    ImageFormatCodec* codec() const override { return codec_; }
    int frameCount() override;
    int frameIndex() const override { return frameIndex_; }
    bool selectFrame(int index) override;
    AccessMode accessMode() override;
    FormatCodecPropertySetIterator* properties() override;
    FormatCodecPropertyInterface* property(const StringBuffer& name) override;
    FormatCodecPropertyInterface* propertyOfKind(PropertyId id) override;
    RowProviderInterface* rowProvider() override;
    RowProviderInterface* scaledRowProvider(const double& scale, ResamplerKind resamplerKind) override;

    /// Asking has no effect on later reads.
    bool supports(ReadFeature feature);
    /// Needs ReadFeature::SubRegions. The rows are announced in `model`, by default the descriptor's own.
    RowProviderInterface* readRegion(const Vector2i& size, const Vector2i& origin, const DataModel* model = nullptr);
    /// These two need ReadFeature::SubSampling.
    RowProviderInterface* readSubsampledRegion(const Vector2i& size, const Vector2i& origin, const Vector2i& outputSize,
                                               const DataModel* model = nullptr);
    bool computeSubSampledRegion(const Vector2i& regionSize, const Vector2i& wanted, Vector2i& first, Vector2i& second);

    ReadImageFileFrameInterface& currentFrame();
    /// A new iterator of the frame, confined to a region but not yet rewound.
    std::unique_ptr<SubRegionRowIteratorInterface> createRegionIterator(const Extent& region);
    bool isStreamBased() const { return streamBased_; }

private:
    std::unique_ptr<ReadImageFileInterface> openReader() const;
    /// Keeps `reader` if it has the frame, and throws if not.
    void adopt(std::unique_ptr<ReadImageFileInterface> reader, int frameIndex, const char* where);
    bool openFrame(ReadImageFileInterface& reader, int index);
    bool readsSubRegions() const;
    /// Gives `rows` a region, which needs ReadFeature::SubRegions.
    static std::unique_ptr<SubRegionRowIteratorInterface> confine(std::unique_ptr<RowIteratorInterface> rows,
                                                                  const Extent& region, const char* where);
    RowProviderInterface* provide(std::unique_ptr<RowIteratorInterface> iterator, const DataModel* model,
                                  const char* where) const;

    std::optional<FileSpecifier> file_;
    ImageFormatCodec* codec_ = nullptr;
    std::unique_ptr<ReadImageFileInterface> reader_;
    std::unique_ptr<ReadImageFileFrameInterface> frame_;
    std::unique_ptr<DataModel> model_;
    int frameIndex_ = -1;
    bool streamBased_ = false;
};

/// The handle of an opened file or stream.
class FileReadDescriptor {
public:
    explicit FileReadDescriptor(const FileSpecifier& file) { imp_->construct(file); }
    FileReadDescriptor(DataStreamInterface* stream, ImageFormatCodec* codec) {
        imp_->constructFromStream(stream, codec);
    }
    FileReadDescriptor(const FileReadDescriptor& other) { imp_->constructCopy(*other.imp_); }

    /// A copy that, unlike the one that the constructor makes, has the same frame selected.
    std::unique_ptr<FileReadDescriptor> copyAtSameFrame() const;

    void close() { imp_->close(); }
    ImageFormatCodec* codec() const { return imp_->codec(); }
    Vector2i size() const { return imp_->size(); }
    const DataModel* dataModel() const { return imp_->dataModel(); }
    FormatCodecPropertyInterface* propertyOfKind(PropertyId id) const { return imp_->propertyOfKind(id); }
    RowProviderInterface* rowProvider() const { return imp_->rowProvider(); }
    FileReadDescriptorImp* getImp() const { return imp_.get(); }

private:
    std::unique_ptr<FileReadDescriptorImp> imp_ = std::make_unique<FileReadDescriptorImp>();
};

/// What `codec`, or with null the best of the session's codecs, says of a file.
ProbeAnswer identifyImageFile(const FileSpecifier& file, ImageFormatCodec* codec);

}  // namespace Orvo
