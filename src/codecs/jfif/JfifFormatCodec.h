/*
 * Presents JPEG through three interfaces: the built-in codec for files, the streaming interface,
 * and the names of custom properties. Files reach a reader through createReader() and streams
 * through openStreamForRead(), and both ways end in a JfifReadFile. The class adds no fields of
 * its own.
 */
#pragma once

#include <orvo/CustomPropertyNames.h>

#include "codecs/BuiltInCodec.h"

namespace Orvo {

/// JPEG files and streams: one frame of gray or RGB.
class JfifFormatCodec : public BuiltInCodec,
                        public ImageFormatCodecStreamingInterface,
                        public CustomPropertyNamesInterface {
public:
    JfifFormatCodec() : BuiltInCodec(",1,1,1,1,0306,JfifFormatCodec,ORVOSTAMPLABELS") {}

    bool supportsCapability(int capability) override;
    bool supportsProperty(PropertyId propertyId, const StringBuffer* name) override;
    int getNumFileExtensions() override { return 1; }
    bool getFileExtension(int index, StringBuffer& out) override;
    bool getName(StringBuffer& out) override;
    bool getDescription(StringBuffer& out) override;
    bool getCopyrightNotice(StringBuffer& out) override;
    ProbeAnswer identifyFile(const FileSpecifier& file, SideFileLocator* locator) override;
    bool canWriteImage(const DataModel& model, int rows, int columns) override;
    WriteImageFileInterface* createWriteFile() override;

    // Neither stream function takes ownership by its signature: a bare pointer comes in, unlike
    // the `correlations` of createReader().
    ReadImageFileInterface* openStreamForRead(DataStreamInterface* stream) override;
    WriteImageFileInterface* createStreamWriteFile(DataStreamInterface* stream) override;

    /// The names of the codec's own properties: 0 is the comment and 1 the progressive output.
    bool getCustomPropertyName(int index, StringBuffer& out) override;

private:
    // Takes over `correlations`, which may be null; the frame then adds none to its properties.
    std::unique_ptr<ReadImageFileInterface> createReader(
        const FileSpecifier& file, std::unique_ptr<CorrelationPropertySetIterator> correlations) override;
};

}  // namespace Orvo
