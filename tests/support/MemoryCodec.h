#pragma once

#include <orvo/ImageFormatCodec.h>

#include <optional>
#include <string>
#include <vector>

#include "support/Frames.h"

namespace Orvo::test {

/// A codec whose one file, named "memory", is a list of rasters. Its fields say what it offers, and count what it
/// is asked.
class MemoryCodec : public ImageFormatCodec {
public:
    static FileSpecifier file() { return FileSpecifier::onDisk("memory"); }

    explicit MemoryCodec(std::vector<Raster> rasters = {}, ColorKind kind = ColorKind::Gray)
        : frames(std::move(rasters)), colorKind(kind) {}

    void getVersion(int& major, int& minor, int& build) override { major = minor = build = 1; }
    void getApiVersion(int& major, int& minor) override { major = minor = apiVersion; }
    int getInterfaceCode() override { return 0; }
    bool canCreateFile(const FileSpecifier&) override { return false; }
    ProbeClass getProbeClass() override { return probeClass; }
    bool supportsCapability(int) override { return false; }
    bool supportsProperty(PropertyId, const StringBuffer*) override { return false; }
    int getNumFileExtensions() override { return 0; }
    bool getFileExtension(int, StringBuffer&) override { return false; }
    bool getName(StringBuffer&) override { return false; }
    bool getDescription(StringBuffer&) override { return false; }
    bool getCopyrightNotice(StringBuffer&) override { return false; }
    ProbeAnswer identifyFile(const FileSpecifier& asked, SideFileLocator*) override {
        ++probes;
        return asked == file() ? answer : ProbeAnswer::NotMine;
    }
    bool canWriteImage(const DataModel&, int, int) override { return false; }
    ReadImageFileInterface* openForReadWithLocator(const FileSpecifier& asked, SideFileLocator*) override {
        return openForRead(asked);
    }
    ReadImageFileInterface* openForRead(const FileSpecifier& asked) override;
    WriteImageFileInterface* createWriteFile() override { return nullptr; }

    std::vector<Raster> frames;
    ColorKind colorKind;
    int bitsUsed = 0;  ///< 0: all of them
    Bytes palette;
    RowOrder order = RowOrder::TopDown;
    std::shared_ptr<FormatCodecPropertyInterface> property;
    int apiVersion = 1;
    ProbeClass probeClass = ProbeClass::Signature;
    ProbeAnswer answer = ProbeAnswer::Mine;

    int tileEdge = 0;  ///< 0: no direct tiles
    bool readsRegions = false;
    bool subSamples = false;   ///< offers a region whole or halved
    bool decodesOnce = false;  ///< a reader gives only one iterator
    bool tilesFail = false;
    std::optional<int> damagedTileRow;  ///< a row of tiles that cannot be read, as in a damaged file
    bool finishFails = false;
    std::optional<int> rowsReported;  ///< what its iterators answer for their number of rows, rather than the truth
    std::optional<int> bytesCopied;   ///< what copyRow() writes of each row, rather than all the room that it asks for
    int spareRowBytes = 9;            ///< the room that getRowBytes() asks for beyond the bytes of a row
    std::string failingCallback;      ///< the operation of its frames and iterators, by name, that throws

    /// Throws FormatCodecException if `callback` is the one that fails.
    void call(std::string_view callback) const;

    int probes = 0;
    int openReaders = 0;
    int passes = 0;
    int tilesRead = 0;
};

}  // namespace Orvo::test
