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

void refuseUnset() {
    fail<FormatCodecException>("Required Properties Not Set", FormatCodecException::RequiredPropertiesNotSet);
}

void refuseMismatch() {
    fail<FormatCodecException>("Parameters Set mismatch", FormatCodecException::ParametersMismatch);
}

void checkRowsFill(RowIteratorInterface& rows, const Vector2i& size, int pixelBits) {
    const auto neededBytes = divideRoundingUp<std::int64_t>(std::int64_t{size.x} * pixelBits, 8);
    if (rows.getNumRows() < size.y || rows.getNumColumns() < size.x || rows.getRowBytes() < neededBytes)
        fail<FormatCodecException>("RowIterator-Set Parameters mismatch", FormatCodecException::IteratorMismatch);
}

void checkPaletteFits(int entries, int indexBits) {
    if (!paletteFits(entries, indexBits)) refuseMismatch();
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

void BuiltInWriter::checkOutputSet() const {
    if (!stream_ && file_.kind() != FileKind::Disk) refuseUnset();
}

os::StagedFile BuiltInWriter::stageFile(os::Existing existing) const {
    return os::StagedFile(diskPathOf(file_).c_str(), existing);
}

void BuiltInWriter::place(os::StagedFile& file) {
    if (!file.place()) failAsCorrupt();
}

std::unique_ptr<CorrelationPropertySetIterator> BuiltInWriter::writableCorrelations() {
    return std::make_unique<CorrelationPropertySetIterator>(CorrelationUse::Writing, codec_, &file_, nullptr);
}

}  // namespace Orvo
