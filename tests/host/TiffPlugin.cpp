/*
 * Opens one TIFF file both through the module's first codec and through libxtiff, and answers true
 * only if the handle, the first frame and two of its properties were all obtained.
 */
#include <orvo/ImageFormatCodec.h>
#include <veltrane/Veltrane.h>
#include <xtiffio.h>

#include <memory>

/// Does all that could leave a hook in libtiff, and answers whether it worked.
extern "C" ORVO_API bool useModule(const char* path) {
    using namespace Orvo;
    using Property = std::unique_ptr<FormatCodecPropertyInterface>;
    // Declared before the frame, since locals are destroyed in reverse: the TIFF handle is closed
    // first, then the frame goes, then its reader.
    const std::unique_ptr<ReadImageFileInterface> reader(
        Veltrane::GetCodec(0)->openForRead(FileSpecifier::onDisk(path)));
    const std::unique_ptr<ReadImageFileFrameInterface> frame(reader->openFrame(0));
    const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(XTIFFOpen(path, "r"), XTIFFClose);
    return tiff && frame && Property(frame->getPropertyById(PropertyId::Correlation)) &&
           Property(frame->getPropertyByName(AsciiStringBuffer("$TIFF_Private_Tag#33550")));
}
