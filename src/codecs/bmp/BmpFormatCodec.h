/*
 * Declares the codec that ties bitmap files to the library: it answers what the format supports,
 * identifies files, and creates a reader or writer for each file.
 */
#pragma once

#include "codecs/BuiltInCodec.h"

namespace Orvo {

/// Uncompressed Windows bitmaps, in files on disk.
class BmpFormatCodec final : public BuiltInCodec {
public:
    BmpFormatCodec() : BuiltInCodec(",1,1,0,0,0306,BmpFormatCodec,ORVOSTAMPLABELS") {}

    bool supportsCapability(int capability) override { return capability == 0; }
    bool supportsProperty(PropertyId propertyId, const StringBuffer* name) override;
    // Bounds the index in getFileExtension(), which adds it to the first text number, so this
    // count and the numbered texts have to change together.
    int getNumFileExtensions() override { return 3; }
    bool getFileExtension(int index, StringBuffer& out) override;
    bool getName(StringBuffer& out) override;
    bool getDescription(StringBuffer& out) override;
    bool getCopyrightNotice(StringBuffer& out) override;
    ProbeAnswer identifyFile(const FileSpecifier& file, SideFileLocator* locator) override;
    bool canWriteImage(const DataModel& model, int rows, int columns) override;
    WriteImageFileInterface* createWriteFile() override;

private:
    // Takes over the correlations and passes them on to the reader.
    std::unique_ptr<ReadImageFileInterface> createReader(
        const FileSpecifier& file, std::unique_ptr<CorrelationPropertySetIterator> correlations) override;
};

}  // namespace Orvo
