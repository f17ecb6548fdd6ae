/*
 * Opens image pipes on a path, on bytes in memory or on an input stream, and closes them. If the
 * caller states a format whose codec is found, the data is decoded straight through a stream
 * adapter. Otherwise it is copied to a temporary file, which has to be recognised just like a file
 * given by path. All these ways meet in connectTo, which makes the pipe.
 */
#include <veltrane/Veltrane.h>

#include "codecs/jfif/JfifFormatCodec.h"
#include "codecs/png/PngFormatCodec.h"
#include "host/OrvoImagePipe.h"
#include "host/StreamAdapters.h"
#include "host/Transparency.h"
#include "host/VeltraneModule.h"

using namespace Orvo;

namespace Veltrane {
namespace {

long connectTo(FileReadDescriptor&& descriptor, TemporaryCopy copy, ImagePipe*& pipe) {
    ShownImage shown = openShownImage(descriptor);
    // The pipe takes over the image and the temporary copy, if there is one. The caller's pointer
    // is assigned last, so a failure leaves it as it was.
    pipe = new OrvoImagePipe(std::move(copy), std::move(shown.image), shown.transparent);
    return Success;
}

long connectToFile(const FileSpecifier& file, TemporaryCopy copy, ImagePipe*& pipe) {
    if (identifyImageFile(file, nullptr) != ProbeAnswer::Mine) return Failure;
    return connectTo(FileReadDescriptor(file), std::move(copy), pipe);
}

long connectToCopy(TemporaryCopy copy, ImagePipe*& pipe) {
    if (!copy) return Failure;
    // Built before the call, because arguments have no fixed order of evaluation: the copy could
    // be moved from before its path is read.
    const FileSpecifier file = FileSpecifier::onDisk(copy->path());
    return connectToFile(file, std::move(copy), pipe);
}

/// The image is decoded before this returns, so the stream is not needed afterwards.
long connectToStream(DataStreamInterface&& stream, ImageFormatCodec* codec, ImagePipe*& pipe) {
    return statusOf([&] { return connectTo(FileReadDescriptor(&stream, codec), nullptr, pipe); });
}

// Null without a session or for any other format, which sends the callers to the temporary file.
ImageFormatCodec* codecFor(ImageFormat format) {
    if (!ORVOSession::instance()) return nullptr;
    const CodecList& codecs = VeltraneModule::instance().codecs();
    return format == JfifFormat  ? codecs.find<JfifFormatCodec>()
           : format == PngFormat ? codecs.find<PngFormatCodec>()
                                 : nullptr;
}

}  // namespace

long Connect(char* path, ImagePipe*& pipe) {
    return statusOf([&] { return path ? connectToFile(FileSpecifier::onDisk(path), nullptr, pipe) : Failure; });
}

long Connect(unsigned char* data, unsigned int length, ImagePipe*& pipe) {
    return statusOf([&] { return connectToCopy(copyBufferToTemporaryFile(data, length), pipe); });
}

long Connect(LumoCore::LumoInputStream* stream, ImagePipe*& pipe) {
    return statusOf([&] { return connectToCopy(copyLumoStreamToTemporaryFile(stream), pipe); });
}

long Connect(unsigned char* data, unsigned int length, ImageFormat format, ImagePipe*& pipe) {
    ImageFormatCodec* codec = codecFor(format);
    // Data that the stated codec refuses is not tried again as a file.
    return codec ? connectToStream(BufferedOrvoDataStream(data, length), codec, pipe) : Connect(data, length, pipe);
}

long Connect(LumoCore::LumoInputStream* stream, ImageFormat format, ImagePipe*& pipe) {
    ImageFormatCodec* codec = codecFor(format);
    return codec ? connectToStream(LumoInputStreamOrvoDataStream(stream), codec, pipe) : Connect(stream, pipe);
}

long Disconnect(ImagePipe* pipe) {
    return statusOf([pipe] {
        // Deleting null does nothing, so a null pipe succeeds too.
        delete pipe;
        return Success;
    });
}

}  // namespace Veltrane
