/*
 * Gives the built-in codecs their shared answers, and carries a written frame from its checks to
 * its finished file. writeFrame() has the format check the frame, then hands it to writeInto(),
 * which stages, writes, confirms and names the picture before its side files get their names.
 * Without a stream, setFile() has to come first. output_ and framesWritten_ last from frame to
 * frame and tell whether the file is still to be made, staged, or already named and open for more.
 */
#include "codecs/BuiltInCodec.h"

#include "codecs/TakenRows.h"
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
    return os::StagedFile::canCreate(diskPathOf(file).c_str());
}

// The caller takes over the reader that the raw pointer names. Only memory that runs out becomes
// null; other exceptions from createReader() pass through.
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

void refuseRowsMismatch() {
    fail<FormatCodecException>("RowIterator-Set Parameters mismatch", FormatCodecException::IteratorMismatch);
}

void checkRowsFill(RowIteratorInterface& rows, const Vector2i& size, int pixelBits) {
    // Counted in 64 bits, since 100,000,000 pixels of 24 bits make 2,400,000,000, more than a
    // 32-bit int holds. Rounding up keeps a partly used last byte: 10 pixels of 1 bit need 2
    // bytes.
    const auto neededBytes = divideRoundingUp<std::int64_t>(std::int64_t{size.x} * pixelBits, 8);
    if (rows.getNumRows() < size.y || rows.getNumColumns() < size.x || rows.getRowBytes() < neededBytes)
        refuseRowsMismatch();
}

void checkPaletteFits(int entries, int indexBits) {
    if (!paletteFits(entries, indexBits)) refuseMismatch();
}

bool BuiltInWriter::setFile(const FileSpecifier& file) {
    if (file.kind() != FileKind::Disk) return false;
    file_ = file;
    output_.reset();
    // The disk is still untouched here, so a path that cannot be created is reported by
    // writeFrame(), through stage().
    if (existing_ == os::Existing::Replace) return true;
    output_.emplace(diskPathOf(file_).c_str(), existing_);
    return bool(output_->file());
}

int BuiltInWriter::writeFrame(WriteImageFileFrameInterface* frame, RowIteratorInterface* hostRows) {
    return reportingMemory([&] {
        // The caller's rows are asked their sizes once, so that the writer walks and sizes what it checked.
        std::optional<TakenRows> rows;
        if (hostRows) rows.emplace(*hostRows);
        // checkFrame() has to refuse or skip a null frame and null rows: once it answers a size,
        // both are dereferenced below.
        const std::optional<Vector2i> size = checkFrame(frame, rows ? &*rows : nullptr);
        if (!size) return answer();
        if (!stream_ && file_.kind() != FileKind::Disk) refuseUnset();
        writeInto(*frame, *rows, *size);
        return answer();
    });
}

void BuiltInWriter::writeInto(WriteImageFileFrameInterface& frame, RowIteratorInterface& rows, const Vector2i& size) {
    os::File* file = stream_ ? nullptr : &stage();
    // A file that has its name holds the frames before this one, which stay.
    const bool named = framesWritten_ > 0 && frames_ == FramesPerFile::Many;
    try {
        SideFileWrite sideFiles(file_, size.y, size.x);
        addSideFiles(frame, sideFiles);
        if (!writePicture(frame, rows, file)) {
            // output_ stays staged and framesWritten_ unchanged, so the next frame goes into the
            // same file.
            dropPicture(file);
            return;
        }
        // Write errors must surface before place(), or a broken picture could take the name of a
        // good one.
        if (file && !file->confirmWrites()) failToWrite(*file);
        if (file && !named && !output_->place()) failOnDisk("File Rename Error", diskPathOf(file_), output_->error());
        try {
            sideFiles.place();
        } catch (...) {
            if (file && !named) output_->takeBack();
            throw;
        }
    } catch (...) {
        // dropPicture() comes before the reset, because `file` points to what output_ owns. A
        // named file stays open, as it holds earlier frames.
        dropPicture(file);
        if (!named) output_.reset();
        throw;
    }
    ++framesWritten_;
    frameCounted();
    if (frames_ == FramesPerFile::One) output_.reset();
}

os::File& BuiltInWriter::stage() {
    if (!output_) output_.emplace(diskPathOf(file_).c_str(), existing_);
    if (!output_->file()) {
        // Copied first, because the reset below destroys the object that is asked for it.
        const std::error_code error = output_->error();
        // A writer that replaces files tries again with the next frame; the others keep what setFile() found.
        if (existing_ == os::Existing::Replace) output_.reset();
        failOnDisk("File Create Error", diskPathOf(file_), error);
    }
    return output_->file();
}

void BuiltInWriter::failToWrite(const os::File& file) const {
    failOnDisk("File Write Error", diskPathOf(file_), file.error());
}

std::unique_ptr<CorrelationPropertySetIterator> BuiltInWriter::writableCorrelations() {
    return std::make_unique<CorrelationPropertySetIterator>(CorrelationUse::Writing, codec_, &file_, nullptr);
}

}  // namespace Orvo
