#pragma once

#include <orvo/CustomPropertyNames.h>
#include <orvo/TiffProperties.h>

#include "codecs/BuiltInCodec.h"

namespace Orvo {

/// TIFF, BigTIFF and GeoTIFF, in files on disk.
class TiffFormatCodec final : public BuiltInCodec, public CustomPropertyNamesInterface {
public:
    /// Switches libtiff's own messages off, for the whole process.
    TiffFormatCodec();

    bool supportsCapability(int capability) override { return capability >= 0 && capability < readsStreamsCapability; }
    bool supportsProperty(PropertyId propertyId, const StringBuffer* name) override;
    int getNumFileExtensions() override { return 2; }
    bool getFileExtension(int index, StringBuffer& out) override;
    bool getName(StringBuffer& out) override;
    bool getDescription(StringBuffer& out) override;
    bool getCopyrightNotice(StringBuffer& out) override;
    ProbeAnswer identifyFile(const FileSpecifier& file, SideFileLocator* locator) override;
    bool canWriteImage(const DataModel& model, int rows, int columns) override;
    WriteImageFileInterface* createWriteFile() override;

    /// `index` is a TiffPropertyType. One that has no name of its own leaves `out` alone.
    bool getCustomPropertyName(int index, StringBuffer& out) override;

private:
    std::unique_ptr<ReadImageFileInterface> createReader(
        const FileSpecifier& file, std::unique_ptr<CorrelationPropertySetIterator> correlations) override;
};

}  // namespace Orvo
