#pragma once

#include <orvo/ImageFormatCodec.h>
#include <veltrane/Bitmap.h>
#include <veltrane/ImagePipe.h>
#include <veltrane/Status.h>
#include <veltrane/Streams.h>

/// The functions of the module. They are called from one thread at a time, throw nothing, and answer a status of
/// Status.h. If the module could not make its temporary file when it was loaded, they all fail.
namespace Veltrane {

/// Says what a buffer or stream holds, so that it can be decoded without a temporary copy.
enum ImageFormat : int { JfifFormat = 0, PngFormat = 1 };

/// Connects to an image file, which a large image keeps open until Disconnect(). A failure of any form of Connect()
/// leaves `pipe` as it was.
ORVO_API long Connect(char* path, ImagePipe*& pipe);
/// Connects to a temporary copy of an image in memory.
ORVO_API long Connect(unsigned char* data, unsigned int length, ImagePipe*& pipe);
/// Connects to a temporary copy of the rest of a stream.
ORVO_API long Connect(LumoCore::LumoInputStream* stream, ImagePipe*& pipe);
/// Decodes an image in memory at once. A format that is not known is treated like none.
ORVO_API long Connect(unsigned char* data, unsigned int length, ImageFormat format, ImagePipe*& pipe);
/// Decodes an image from a stream at once. A format that is not known is treated like none.
ORVO_API long Connect(LumoCore::LumoInputStream* stream, ImageFormat format, ImagePipe*& pipe);
/// Deletes a pipe, which may be null, and whatever was kept for it.
ORVO_API long Disconnect(ImagePipe* pipe);

/// Reads a whole image file into a bitmap: RGB at 32 bits a pixel, bitonal at 1, palette and gray at 8, or with
/// `trueColor` at 32; a bitonal image stays at 1 bit even then. A failure leaves `bitmap` null.
ORVO_API long CreateBitmap(HBITMAP__*& bitmap, char* path, bool trueColor);
/// The same from an object that offers IStream. A PNG is read from where the stream stands, anything else from its
/// start. A failure leaves `bitmap` null or as it was.
ORVO_API long CreateBitmap(HBITMAP__*& bitmap, IUnknown* object, bool trueColor);
/// Like CreateBitmap() without `trueColor`, but then brings the bitmap into the format of `dc`.
ORVO_API long CreateCompatibleBitmap(HBITMAP__*& bitmap, char* path, HDC__* dc);
/// The same from an object that offers IStream.
ORVO_API long CreateCompatibleBitmap(HBITMAP__*& bitmap, IUnknown* object, HDC__* dc);
/// Frees a bitmap, which may be null.
ORVO_API void DeleteBitmap(HBITMAP__* bitmap);

/// The number of codecs: TIFF, PNG, BMP and JPEG, then the host's own.
ORVO_API unsigned GetNumCodecs();
/// A codec, which stays the module's; null beyond the last. This is the way to writing files and reading properties.
ORVO_API Orvo::ImageFormatCodec* GetCodec(unsigned index);
/// Adds a codec. On success the module owns it, and deletes it when it is unloaded.
ORVO_API long RegisterFormatCodec(Orvo::ImageFormatCodec* codec);

}  // namespace Veltrane
