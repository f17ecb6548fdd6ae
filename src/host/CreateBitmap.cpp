/*
 * Makes bitmaps from an image in a file or in an object's stream. The entry points differ in their
 * source and in the maker they pass, which turns an opened descriptor into a bitmap. An object is
 * first opened as a PNG from where its stream stands; if that fails, the stream is copied from its
 * start to a temporary file and goes the way of a path. The caller owns the bitmap and gives it
 * back through DeleteBitmap.
 */
#include <veltrane/Veltrane.h>

#include "codecs/png/PngFormatCodec.h"
#include "host/Bitmaps.h"
#include "host/StreamAdapters.h"
#include "host/TemporaryCopy.h"
#include "host/VeltraneModule.h"

using namespace Orvo;

namespace Veltrane {
namespace {

template <class Make>
long fromDescriptor(HBITMAP& bitmap, FileReadDescriptor& descriptor, Make make) {
    bitmap = nullptr;
    bitmap = make(descriptor).release();
    return bitmap ? Success : Failure;
}

template <class Make>
long fromPath(HBITMAP& bitmap, const char* path, Make make) {
    // Cleared here as well, since a refused path returns before fromDescriptor is reached.
    bitmap = nullptr;
    return statusOf([&] {
        const FileSpecifier file = FileSpecifier::onDisk(path ? path : "");
        if (file.path().isEmpty() || identifyImageFile(file, nullptr) != ProbeAnswer::Mine) return Failure;
        FileReadDescriptor descriptor(file);
        return fromDescriptor(bitmap, descriptor, make);
    });
}

/// Null when the stream does not go on with a PNG.
std::unique_ptr<FileReadDescriptor> openAsPng(DataStreamInterface& stream) {
    ImageFormatCodec* codec = VeltraneModule::instance().codecs().find<PngFormatCodec>();
    try {
        // Only a failure to open leads to the copy. Once there is a descriptor, a failure while
        // making the bitmap is final.
        return codec ? std::make_unique<FileReadDescriptor>(&stream, codec) : nullptr;
    } catch (ORVOException* failure) {
        // The exception is thrown as a pointer, so whoever catches it has to free it.
        delete failure;
        return nullptr;
    }
}

template <class Make>
long fromCopy(HBITMAP& bitmap, IUnknown* object, Make make) {
    const StreamReference stream = queryStream(object);
    if (!stream) return Failure;
    // The PNG attempt may have moved the stream, and the copy has to begin at the first byte.
    std::uint64_t position = 0;
    if (const long status = stream->Seek(0, SeekFromStart, &position); status != Success) return status;
    const TemporaryCopy copy = position == 0 ? copyIStreamToTemporaryFile(stream.get()) : nullptr;
    return copy ? fromPath(bitmap, copy->path().c_str(), make) : Failure;
}

template <class Make>
long fromObject(HBITMAP& bitmap, IUnknown* object, Make make) {
    return statusOf([&] {
        // Declared before the descriptor that is given its address, so it is destroyed after it.
        IStreamOrvoDataStream stream(object);
        const auto png = openAsPng(stream);
        return png ? fromDescriptor(bitmap, *png, make) : fromCopy(bitmap, object, make);
    });
}

auto sectionMaker(bool trueColor) {
    return [=](FileReadDescriptor& descriptor) { return createBitmapFromDescriptor(descriptor, trueColor); };
}

// A null dc yields no bitmap, which fromDescriptor reports as Failure.
auto compatibleMaker(HDC dc) {
    return [=](FileReadDescriptor& descriptor) { return createCompatibleBitmapFromDescriptor(descriptor, dc); };
}

}  // namespace

long CreateBitmap(HBITMAP__*& bitmap, char* path, bool trueColor) {
    return fromPath(bitmap, path, sectionMaker(trueColor));
}

long CreateBitmap(HBITMAP__*& bitmap, IUnknown* object, bool trueColor) {
    return fromObject(bitmap, object, sectionMaker(trueColor));
}

long CreateCompatibleBitmap(HBITMAP__*& bitmap, char* path, HDC__* dc) {
    return fromPath(bitmap, path, compatibleMaker(dc));
}

long CreateCompatibleBitmap(HBITMAP__*& bitmap, IUnknown* object, HDC__* dc) {
    return fromObject(bitmap, object, compatibleMaker(dc));
}

void DeleteBitmap(HBITMAP__* bitmap) {
    // The owner's deleter frees the pixels, then the bitmap; null is left alone.
    const OwnedBitmap owner(bitmap);
}

}  // namespace Veltrane
