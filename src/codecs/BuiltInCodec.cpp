#include "codecs/BuiltInCodec.h"

#include "core/Bytes.h"

namespace Orvo {

void BuiltInCodec::getVersion(int& major, int& minor, int& build) {
    major = version_.major;
    minor = version_.minor;
    build = version_.build;
}

void BuiltInCodec::getApiVersion(int& major, int& minor) {
    const BuiltInApiVersion version;
    major = version.getMajorVersion();
    minor = version.getMinorVersion();
}

bool BuiltInCodec::canCreateFile(const FileSpecifier& file) {
    return bool(os::File::createUnlinked(diskPathOf(file).c_str()));
}

ReadImageFileInterface* BuiltInCodec::openForReadWithLocator(const FileSpecifier& file, SideFileLocator* locator) {
    try {
        auto correlations =
            std::make_unique<CorrelationPropertySetIterator>(CorrelationUse::Reading, this, &file, locator);
        return createReader(file, std::move(correlations)).release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

ReadImageFileInterface* BuiltInCodec::openForRead(const FileSpecifier& file) {
    return openForReadWithLocator(file, nullptr);
}

bool rowsCanFill(RowIteratorInterface& rows, const Vector2i& size, int pixelBits) {
    const auto neededBytes = divideRoundingUp<std::int64_t>(std::int64_t{size.x} * pixelBits, 8);
    return rows.getNumRows() >= size.y && rows.getNumColumns() >= size.x && rows.getRowBytes() >= neededBytes;
}

bool BuiltInWriter::setFile(const FileSpecifier& file) {
    if (file.kind() != FileKind::Disk) return false;
    file_ = file;
    return true;
}

int BuiltInWriter::writeFrame(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) {
    try {
        return write(frame, rows);
    } catch (const std::bad_alloc&) {
        failAsCorrupt();
    }
}

std::unique_ptr<CorrelationPropertySetIterator> BuiltInWriter::writableCorrelations() {
    return std::make_unique<CorrelationPropertySetIterator>(CorrelationUse::Writing, codec_, &file_, nullptr);
}

}  // namespace Orvo
