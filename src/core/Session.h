#pragma once

#include <orvo/ImageFormatCodec.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/IdList.h"
#include "core/Job.h"
#include "core/RunTime.h"
#include "core/paging/PagingSystem.h"

namespace Orvo {

class DelayLoadPageSystem;
class DirectReadPagingSystem;
class Image;
class ImageImp;

/// Whether a large image may be decoded a few tiles at a time, as they are needed.
enum class PagingMode : int {
    Default = 0,     ///< yes, and decoded tiles are kept in the temporary file
    NeverCache = 1,  ///< yes, and tiles are decoded again at every use
    DecodeWhole = 2  ///< no
};

/// A client's view of long writes into an image.
class ProgressCallback {
public:
    virtual ~ProgressCallback() = default;
    /// Answers false to stop the work.
    virtual bool update(int rowsDone, int rowsTotal) = 0;
};

/// The settings of the library. An operation that installs a client object answers the one held before.
class ORVOSettingsInterface {
public:
    /// Creates one more paging file, which may grow to `maxSize` bytes.
    virtual bool addTemporaryFile(const FileSpecifier& path, int maxSize) = 0;
    /// See JobManager::setMemoryLimit().
    virtual int setMemoryLimit(int kib) = 0;
    virtual bool isCompatibleApi(const FormatCodecApiVersionInterface& version) = 0;
    /// The codec stays the caller's. One of another major version of the contract is refused.
    virtual bool registerFormatCodec(ImageFormatCodec* codec) = 0;
    /// The session owns the locator that it holds, unlike the other two client objects.
    virtual SideFileLocator* setSideFileLocator(SideFileLocator* locator) = 0;
    virtual TemporaryFileProvider* setTempFileProvider(TemporaryFileProvider* provider) = 0;
    virtual ProgressCallback* setProgressCallback(ProgressCallback* callback) = 0;
    /// Throws ORVOSettingsException while an image exists.
    virtual void setPagingMode(PagingMode mode) = 0;
    virtual PagingMode pagingMode() const = 0;
    virtual void setDirectTileReadDisabled(bool disabled) = 0;
    virtual bool isDirectTileReadEnabled() const = 0;
    /// Whether an image keeps a descriptor of its file even when it no longer reads from it.
    virtual void setKeepFileReadDescriptor(bool keep) = 0;
    virtual bool keepFileReadDescriptor() const = 0;
    /// Moves the tiles that are still in the image's file into the temporary file, and closes the image's file.
    virtual void detachImageSource(const Image& image) = 0;
    virtual void version(int& apiMajor, int& apiMinor, int& major, int& minor, int& build) const = 0;
    virtual ~ORVOSettingsInterface() = default;
};

/// The library's one process-wide object: its services, its settings, and the registries of images and codecs.
class ORVOSession final : public ORVOSettingsInterface {
public:
    /// Answers the session that exists, or makes one that pages to a new file at that path. Throws FileIOException.
    static ORVOSession* createInstance(const FileSpecifier& pagingFile, std::int64_t initialSize);
    /// Null before createInstance() and after destroyInstance().
    static ORVOSession* instance();
    static void destroyInstance();

    bool addTemporaryFile(const FileSpecifier& path, int maxSize) override;
    int setMemoryLimit(int kib) override { return jobManager_->setMemoryLimit(kib); }
    bool isCompatibleApi(const FormatCodecApiVersionInterface& version) override;
    bool registerFormatCodec(ImageFormatCodec* codec) override;
    SideFileLocator* setSideFileLocator(SideFileLocator* locator) override;
    TemporaryFileProvider* setTempFileProvider(TemporaryFileProvider* provider) override;
    ProgressCallback* setProgressCallback(ProgressCallback* callback) override;
    void setPagingMode(PagingMode mode) override;
    PagingMode pagingMode() const override { return pagingMode_; }
    void setDirectTileReadDisabled(bool disabled) override { directTileReadDisabled_ = disabled; }
    bool isDirectTileReadEnabled() const override { return !directTileReadDisabled_; }
    void setKeepFileReadDescriptor(bool keep) override { keepFileReadDescriptor_ = keep; }
    bool keepFileReadDescriptor() const override { return keepFileReadDescriptor_; }
    void detachImageSource(const Image& image) override;
    void version(int& apiMajor, int& apiMinor, int& major, int& minor, int& build) const override;
    ~ORVOSession() override;

    TemporaryFilePagingSystemInterface* temporaryPagingSystem() const;
    DelayLoadPageSystem* delayLoadPagingSystem();
    DirectReadPagingSystem* directReadPagingSystem();
    RunTimeInterface* runTime() const { return runTime_.get(); }
    JobManager* jobManager() const { return jobManager_.get(); }
    SideFileLocator* sideFileLocator() const { return sideFileLocator_.get(); }
    ProgressCallback* progressCallback() const { return progressCallback_; }

    /// Gives the image its id.
    void registerImage(ImageImp* image);
    void unregisterImage(ImageImp* image);
    int imageCount() const { return images_.count(); }
    ImageImp* imageAt(int index) const { return images_.at(index); }

    /// Asks the codecs about a file in the order of their probe classes. `codec` is set unless nobody claims it.
    ProbeAnswer findCodec(const FileSpecifier& file, ImageFormatCodec*& codec) const;

private:
    ORVOSession(const FileSpecifier& pagingFile, std::int64_t initialSize);

    std::unique_ptr<RunTimeInterface> runTime_;
    IdList<ImageImp> images_{*runTime_};
    std::unique_ptr<JobManager> jobManager_;
    std::unique_ptr<TemporaryFilePagingSystemInterface> temporaryPager_;
    std::unique_ptr<DelayLoadPageSystem> delayLoadPager_;
    std::unique_ptr<DirectReadPagingSystem> directReadPager_;
    std::unique_ptr<MutexLock> mutex_;
    std::vector<ImageFormatCodec*> codecs_;
    std::unique_ptr<SideFileLocator> sideFileLocator_;
    ProgressCallback* progressCallback_ = nullptr;
    PagingMode pagingMode_ = PagingMode::Default;
    bool directTileReadDisabled_ = false;
    bool keepFileReadDescriptor_ = false;
};

/// The session, for code that only runs while there is one.
inline ORVOSession& session() {
    return *ORVOSession::instance();
}

}  // namespace Orvo
