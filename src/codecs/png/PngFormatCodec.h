#pragma once

#include <orvo/CustomPropertyNames.h>

#include "codecs/BuiltInCodec.h"

namespace Orvo {

/// Reads and writes PNG files and streams, through libpng.
class PngFormatCodec : public BuiltInCodec,
                       public ImageFormatCodecStreamingInterface,
                       public CustomPropertyNamesInterface {
public:
    PngFormatCodec();

    bool supportsCapability(int capability) override;
    bool supportsProperty(PropertyId propertyId, const StringBuffer* name) override;
    int getNumFileExtensions() override { return 1; }
    bool getFileExtension(int index, StringBuffer& out) override;
    bool getName(StringBuffer& out) override;
    bool getDescription(StringBuffer& out) override;
    /// libpng's own notice.
    bool getCopyrightNotice(StringBuffer& out) override;
    /// Reads the chunks before the image data, so a file that is damaged there is not the codec's.
    ProbeAnswer identifyFile(const FileSpecifier& file, SideFileLocator* locator) override;
    bool canWriteImage(const DataModel& model, int rows, int columns) override;
    WriteImageFileInterface* createWriteFile() override;

    ReadImageFileInterface* openStreamForRead(DataStreamInterface* stream) override;
    WriteImageFileInterface* createStreamWriteFile(DataStreamInterface* stream) override;

    /// The codec has sixteen properties that are known by name.
    virtual bool isCustomPropertyIndex(int index);
    bool getCustomPropertyName(int index, StringBuffer& out) override;

private:
    std::unique_ptr<ReadImageFileInterface> createReader(
        const FileSpecifier& file, std::unique_ptr<CorrelationPropertySetIterator> correlations) override;
};

}  // namespace Orvo
