/*
 * Starts the library's session when the module is loaded, registers the built-in codecs and serves
 * the exported codec functions. One static object owns the codec list, and its constructor and
 * destructor bracket the session. The exports check that a session exists before they touch the
 * list, so they answer 0, null or a failure status after a failed start.
 */
#include "host/VeltraneModule.h"

#include <veltrane/Veltrane.h>

#include <algorithm>

#include "codecs/bmp/BmpFormatCodec.h"
#include "codecs/jfif/JfifFormatCodec.h"
#include "codecs/png/PngFormatCodec.h"
#include "codecs/tiff/TiffFormatCodec.h"
#include "core/Failures.h"
#include "host/TemporaryCopy.h"
#include "os/Paths.h"

using namespace Orvo;

namespace {

VeltraneModule theModule;

}  // namespace

void CodecList::add(ORVOSession* session, ImageFormatCodec* codec) {
    // A codec listed twice would have two owners and be deleted twice.
    if (!codec || std::ranges::count(codecs_, codec, &std::unique_ptr<ImageFormatCodec>::get) > 0) return;
    // Once the session knows the codec, listing it must not fail.
    codecs_.reserve(codecs_.size() + 1);
    // If registration throws, the codec is not yet listed and still belongs to the caller.
    session->registerFormatCodec(codec);
    codecs_.emplace_back(codec);
}

VeltraneModule& VeltraneModule::instance() {
    return theModule;
}

VeltraneModule::VeltraneModule() noexcept {
    if (!attempt([this] { start(); })) stop();
}

VeltraneModule::~VeltraneModule() {
    stop();
}

template <class Codec>
void VeltraneModule::addBuiltIn() {
    auto codec = std::make_unique<Codec>();
    // The local pointer keeps the codec until add() has returned, so an exception deletes it here.
    // After that the list owns it, and release() prevents a second deletion.
    codecs_.add(&session(), codec.get());
    static_cast<void>(codec.release());
}

void VeltraneModule::start() {
    // The module may have been loaded by a relative path, which means nothing once the host changes its directory.
    os::moduleFolder();

    constexpr int fromAvailableMemory = 0;
    ORVOSession::createInstance(FileSpecifier::onDisk(os::uniqueTemporaryPath(temporaryFilePrefix)), 0);
    session().setMemoryLimit(fromAvailableMemory);
    session().setKeepFileReadDescriptor(false);
    addBuiltIn<TiffFormatCodec>();
    addBuiltIn<PngFormatCodec>();
    addBuiltIn<BmpFormatCodec>();
    addBuiltIn<JfifFormatCodec>();
}

void VeltraneModule::stop() {
    // The session goes first, while the codecs registered with it still exist; only then does the
    // list delete them.
    ORVOSession::destroyInstance();
    codecs_ = {};
}

unsigned Veltrane::GetNumCodecs() {
    return ORVOSession::instance() ? theModule.codecs().count() : 0;
}

ImageFormatCodec* Veltrane::GetCodec(unsigned index) {
    return ORVOSession::instance() ? theModule.codecs().at(index) : nullptr;
}

long Veltrane::RegisterFormatCodec(ImageFormatCodec* codec) {
    if (!codec) return InvalidArgument;
    return statusOf([&] {
        theModule.codecs().add(&session(), codec);
        return Success;
    });
}
