/*
 * Sets up and tears down the one process-wide session and answers requests for its services,
 * settings, images and codecs. Construction makes the run-time services first, because the image
 * list and the mutex are built from them, and opens the temporary file before an image can be
 * registered. The other two pagers are made at their first use. Codecs queue up in the order of
 * registration, and findCodec() walks that queue to recognise a file.
 */
#include "core/Session.h"

#include <orvo/Exceptions.h>

#include <mutex>

#include "core/Ownership.h"
#include "core/Version.h"
#include "core/image/Image.h"
#include "core/image/TiledImage.h"
#include "core/paging/DelayLoadPageSystem.h"
#include "core/paging/DirectReadPagingSystem.h"

namespace Orvo {
namespace {

// The parser reads decimal digits from behind one comma up to the next, so this gives 1, 1, 1, 0
// and 306; the leading zero of 0306 adds nothing. The five numbers must be bare digits, as blanks
// and signs are not skipped.
constexpr Version libraryVersion(",1,1,1,0,0306,Orvo,ORVOSTAMPLABELS");

ORVOSession* theSession = nullptr;

FileIOException::Code fileErrorFor(int pagingError) {
    switch (pagingError) {
        case TemporaryFilePagingSystemException::PathNotFound: return FileIOException::PathNotFound;
        case TemporaryFilePagingSystemException::AccessDenied: return FileIOException::AccessDenied;
        case TemporaryFilePagingSystemException::WriteProtected: return FileIOException::WriteProtected;
        default: return FileIOException::Other;
    }
}

std::unique_ptr<TemporaryFilePagingSystemInterface> createTemporaryPager(const FileSpecifier& file, std::int64_t size) {
    try {
        auto pager = owned(createTemporaryFilePagingSystem(file));
        // A size of 0 or less leaves the file as the pager made it. Inside the try, a paging
        // failure of this call is translated as well.
        if (size > 0) pager->setTemporaryFileSize(0, size);
        return pager;
    } catch (TemporaryFilePagingSystemException* failure) {
        // The exception arrives as a pointer, so owned() takes it over and it is deleted once its
        // code has been read.
        fail<FileIOException>("Unable to create temporary file", fileErrorFor(owned(failure)->code()));
    }
}

}  // namespace

ORVOSession::ORVOSession(const FileSpecifier& pagingFile, std::int64_t initialSize)
    : runTime_(owned(createRunTime())),
      jobManager_(owned(createJobManager())),
      temporaryPager_(createTemporaryPager(pagingFile, initialSize)),
      mutex_(owned(runTime_->createMutexLock())) {}

// Defined here because the header only forward-declares the two pagers made on demand, and a
// unique_ptr needs the complete type to delete one. Members go in reverse order of declaration:
// delayLoadPager_ before the temporary pager that it was given, and runTime_ last.
ORVOSession::~ORVOSession() = default;

ORVOSession* ORVOSession::createInstance(const FileSpecifier& pagingFile, std::int64_t initialSize) {
    // With a session in place both arguments are ignored. If the constructor throws, theSession
    // stays null and a later call can try again.
    if (!theSession) theSession = new ORVOSession(pagingFile, initialSize);
    return theSession;
}

ORVOSession* ORVOSession::instance() {
    return theSession;
}

void ORVOSession::destroyInstance() {
    delete theSession;
    theSession = nullptr;
}

bool ORVOSession::addTemporaryFile(const FileSpecifier& path, int maxSize) {
    int fileCount = 0;
    return temporaryPager_->addTemporaryFile(path, maxSize, fileCount);
}

bool ORVOSession::isCompatibleApi(const FormatCodecApiVersionInterface& version) {
    return version.getMajorVersion() == libraryVersion.apiMajor;
}

bool ORVOSession::registerFormatCodec(ImageFormatCodec* codec) {
    int major = 0;
    int minor = 0;
    codec->getApiVersion(major, minor);
    if (major != libraryVersion.apiMajor) return false;
    codecs_.push_back(codec);
    return true;
}

SideFileLocator* ORVOSession::setSideFileLocator(SideFileLocator* locator) {
    // release() keeps the former locator alive for the caller, who must delete it; otherwise the
    // temporary unique_ptr would do so on return.
    return std::exchange(sideFileLocator_, std::unique_ptr<SideFileLocator>(locator)).release();
}

TemporaryFileProvider* ORVOSession::setTempFileProvider(TemporaryFileProvider* provider) {
    return temporaryPager_->setTemporaryFileProvider(provider);
}

ProgressCallback* ORVOSession::setProgressCallback(ProgressCallback* callback) {
    return std::exchange(progressCallback_, callback);
}

void ORVOSession::setPagingMode(PagingMode mode) {
    if (imageCount() > 0)
        fail<ORVOSettingsException>("Must be called before loading any images",
                                    ORVOSettingsException::ImagesAlreadyLoaded);
    pagingMode_ = mode;
}

void ORVOSession::detachImageSource(const Image& image) {
    const std::lock_guard lock(*mutex_);
    if (auto* tiled = dynamic_cast<TiledImage*>(image.getImp())) tiled->detachFromFile();
}

void ORVOSession::version(int& apiMajor, int& apiMinor, int& major, int& minor, int& build) const {
    apiMajor = libraryVersion.apiMajor;
    apiMinor = libraryVersion.apiMinor;
    major = libraryVersion.major;
    minor = libraryVersion.minor;
    build = libraryVersion.build;
}

TemporaryFilePagingSystemInterface* ORVOSession::temporaryPagingSystem() const {
    if (!temporaryPager_) fail<SystemException>("Invalid Page Volume", SystemException::InvalidPageVolume);
    return temporaryPager_.get();
}

DelayLoadPageSystem* ORVOSession::delayLoadPagingSystem() {
    if (!delayLoadPager_) delayLoadPager_ = std::make_unique<DelayLoadPageSystem>(temporaryPagingSystem());
    return delayLoadPager_.get();
}

DirectReadPagingSystem* ORVOSession::directReadPagingSystem() {
    if (!directReadPager_) directReadPager_ = std::make_unique<DirectReadPagingSystem>();
    return directReadPager_.get();
}

void ORVOSession::registerImage(ImageImp* image) {
    const std::lock_guard lock(images_);
    // The id is set under the same lock as the entry is made, and unregisterImage() relies on it
    // to find the entry.
    image->setId(images_.add(image));
}

void ORVOSession::unregisterImage(ImageImp* image) {
    const std::lock_guard lock(images_);
    images_.removeById(image->id());
}

ProbeAnswer ORVOSession::findCodec(const FileSpecifier& file, ImageFormatCodec*& codec) const {
    using enum ProbeAnswer;
    // Asks the codecs of one range of probe classes in registration order. `codec` is written only
    // on a hit, so after NotMine it still holds what the caller put there.
    const auto pass = [&](ProbeClass first, ProbeClass last, auto endsSearch) {
        for (ImageFormatCodec* candidate : codecs_) {
            const ProbeClass probeClass = candidate->getProbeClass();
            if (probeClass < first || probeClass > last) continue;
            const ProbeAnswer answer = candidate->identifyFile(file, sideFileLocator());
            if (!endsSearch(answer)) continue;
            codec = candidate;
            return answer;
        }
        return NotMine;
    };
    // Here Unsupported ends the search just as Mine does, even if a codec registered later would
    // say Mine.
    ProbeAnswer answer = pass(ProbeClass::Signature, ProbeClass::Structure, [](auto said) { return said != NotMine; });
    // Guessing codecs are asked for Mine first and for Unsupported only if none said so. If the
    // first one registered says Unsupported and the second Mine, the second wins.
    for (const ProbeAnswer wanted : {Mine, Unsupported})
        if (answer == NotMine)
            answer = pass(ProbeClass::Guess, ProbeClass::Guess, [=](auto said) { return said == wanted; });
    return answer;
}

}  // namespace Orvo
