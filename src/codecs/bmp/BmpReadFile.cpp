/*
 * Opens a bitmap and presents its single picture as a frame. The reader owns the open file and
 * parses the headers when a frame is asked for. The frame keeps its own copy of the layout,
 * answers every question about the picture from it, and goes back to the file only through the row
 * iterators it creates.
 */
#include "codecs/bmp/BmpReadFile.h"

#include "codecs/CodecFiles.h"
#include "codecs/CodecProperty.h"
#include "codecs/bmp/BmpLayout.h"
#include "codecs/bmp/BmpProperties.h"
#include "codecs/bmp/BmpRowIterator.h"
#include "core/Limits.h"
#include "core/Ownership.h"

namespace Orvo {
namespace {

// Borrows the file from the reader, which therefore has to outlive the frame and its row
// iterators.
class BmpReadFileFrame final : public ReadImageFileFrameInterface {
public:
    BmpReadFileFrame(os::File& file, const BmpLayout& layout, const CorrelationPropertySetIterator& correlations)
        : file_(file), layout_(layout) {
        // Both are at least 1, so the divisions below cannot be by zero. 2835 pixels per metre
        // give a pitch of about 0.00035 m.
        const auto [x, y] = layout.pixelsPerMeter;
        const BmpDensityProperty density(x, y);
        // The list stores a clone, so the local density may go out of scope.
        properties_.addProperty(&density);
        correlations.readInto(properties_, layout.size.y, layout.size.x,
                              PixelPitch{{1.0 / x, 1.0 / y}, CorrelationUnit::Meter});
    }

    /// This codec counts its only frame from 1.
    int getFrameIndex() override { return 1; }

    void getDimensions(int& rows, int& columns) override {
        rows = layout_.size.y;
        columns = layout_.size.x;
    }

    ColorKind getDataModelKind() override { return layout_.colorKind; }
    DataType getPixelDataSize() override { return layout_.dataType(); }

    int getBitsPerPixel() override {
        // Pixels of 16 and 32 bits are reported as 24, one byte for each of three colours. Other
        // depths are reported as stored.
        return layout_.bitsPerPixel == 16 || layout_.bitsPerPixel == 32 ? 24 : layout_.bitsPerPixel;
    }

    RowOrder getOrientation() override { return RowOrder::TopDown; }
    int getNumPaletteEntries() override { return layout_.paletteEntries; }

    // Writes 3 * `count` bytes whatever the palette holds, so `rgb` must have room for them.
    // Entries past the palette are black: with 2 entries and a count of 16, the last 14 are zeros.
    void getPalette(int count, unsigned char* rgb) override {
        for (int i = 0; i < count; ++i) {
            const BmpColor color = i < layout_.paletteEntries ? layout_.palette[i] : BmpColor{};
            *rgb++ = color.red;
            *rgb++ = color.green;
            *rgb++ = color.blue;
        }
    }

    // Null for a layout that cannot be read, although the frame still answers its size and
    // properties.
    RowIteratorInterface* createRowIterator() override {
        return BmpRowIteratorUC::canRead(layout_) ? newOrNull<BmpRowIteratorUC>(file_, layout_) : nullptr;
    }

    bool isTiled(int, int) override { return false; }
    // A copy with clones of the properties, so changes to it do not reach the frame.
    FormatCodecPropertySetIterator* getProperties() override { return newOrNull<BmpPropertySetIterator>(properties_); }

    // The density is the only property found by name. Others have to be asked for by id.
    FormatCodecPropertyInterface* getPropertyByName(const StringBuffer& name) override {
        return BmpDensityProperty::isNamed(name) ? getPropertyById(PropertyId::Density) : nullptr;
    }

    FormatCodecPropertyInterface* getPropertyById(PropertyId propertyId) override {
        return cloneOrNull(properties_.findById(propertyId));
    }

private:
    os::File& file_;
    BmpLayout layout_;
    BmpPropertySetIterator properties_;
};

}  // namespace

BmpReadFile::BmpReadFile(ImageFormatCodec* codec, const FileSpecifier& file,
                         std::unique_ptr<CorrelationPropertySetIterator> correlations)
    : BuiltInReader(codec, file), correlations_(std::move(correlations)), input_(openImageFile(file)) {}

// The index is not looked at, and the headers are read anew at each call. Null means that they
// could not be read or that the size is impossible.
std::unique_ptr<ReadImageFileFrameInterface> BmpReadFile::openFrameAt(int) {
    const std::optional<BmpLayout> layout = BmpLayout::read(input_);
    if (!layout) return nullptr;
    // A file may lack a limited number of bytes at its end. With 100 by 100 pixels of 24 bits from
    // offset 54, the data ends at 30054, so a file of 30000 bytes lacks 54. Layouts without a row
    // iterator skip the test, as their rows are never fetched.
    if (BmpRowIteratorUC::canRead(*layout) && layout->dataEnd() - input_.size() > limits::bmpMissingBytes)
        failAsCorrupt();
    return std::make_unique<BmpReadFileFrame>(input_, *layout, *correlations_);
}

}  // namespace Orvo
