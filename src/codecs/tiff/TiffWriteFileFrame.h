#pragma once

#include <orvo/WriteImageFile.h>

#include <memory>
#include <optional>
#include <vector>

#include "codecs/correlation/CorrelationSet.h"
#include "codecs/tiff/TiffOutputFile.h"
#include "codecs/tiff/TiffPropertyClasses.h"
#include "codecs/tiff/TiffPropertySet.h"

namespace Orvo {

/// A directory that is being prepared, and can be written once. Most settings go into it at once. The palette, the
/// alpha sample and the tiles wait until it is written, because libtiff cannot take them back; so does the photometric
/// property, which applies only to the colour kind that the frame has by then.
class TiffWriteFileFrame final : public WriteImageFileFrameInterface {
public:
    explicit TiffWriteFileFrame(std::unique_ptr<CorrelationPropertySetIterator> correlations)
        : correlations_(std::move(correlations)) {}

    void setDimensions(int rows, int columns) override;
    void setDataModelKind(ColorKind colorKind) override;
    void setDataBitsPerPixel(int bits) override { dataBits_ = bits; }
    void setFileBitsPerPixel(int bits) override;
    void setPaletteSize(int entries) override { paletteSize_ = entries; }
    void setPalette(const unsigned char* rgb) override;
    FormatCodecPropertySetIterator* getDefaultProperties() override;
    FormatCodecPropertyInterface* createPropertyByName(const StringBuffer& name) override;
    FormatCodecPropertyInterface* createProperty(PropertyId propertyId) override;
    bool setProperty(const FormatCodecPropertyInterface* property) override;
    void clearProperties() override {}
    bool isComplete() override { return true; }

    /// Appends the pixels and the directory to the first `end` bytes of `target`. Nothing when the rows do not fit
    /// the frame, when the frame does not describe an image, or when a write fails. Throws the library's
    /// SystemException when memory runs out in libtiff.
    std::optional<TiffDirectoryPlace> append(os::File& target, std::int64_t end, RowIteratorInterface& rows);
    /// Whether append() failed for want of the disk.
    bool hasFailedOnDisk() const { return file_.hasFailedOnDisk(); }
    /// Throws FormatCodecException for rows, a depth or a palette that the file cannot hold as they are meant.
    void checkWritable() const;
    const Vector2i& size() const { return size_; }
    /// Adds the frame's georeference to the side files of its image. Throws FileIOException.
    void writeSideFiles(SideFileWrite& sideFiles) const;

private:
    /// What getDefaultProperties() lists, which the lookups by name and by subject search.
    std::unique_ptr<TiffFormatCodecPropertySetIterator> defaults() const;
    /// Writes what a RATIONAL holds of another codec's density.
    void applyForeignDensity(const FormatCodecDensity& density);
    bool describesAnImage() const;
    bool setWaitingTags();
    bool setColorMap();

    TiffOutputFile file_;
    Vector2i size_;
    ColorKind colorKind_ = ColorKind::None;
    int dataBits_ = 0;  ///< 0 until set; the colour kind says what the rows are like
    int fileBits_ = 0;
    int paletteSize_ = 0;
    std::optional<std::vector<unsigned char>> palette_;
    bool hasTransparency_ = false;
    std::optional<TiffPhotometricInterpretation> photometric_;
    std::optional<TiffDataOrganization> organization_;
    std::unique_ptr<CorrelationPropertySetIterator> correlations_;
    TiffFormatCodecPropertySetIterator keptCorrelations_;
};

}  // namespace Orvo
