/*
 * Finds the side file of an image, opens it and lets the derived class's read() set the values.
 * Validity has two meanings in turn: after locate() that a file has been named, and after
 * readSideFile() that its contents place the image. The setters record that a georeference is
 * present, and readSideFile() settles that flag anew once reading is over.
 */
#include "codecs/correlation/SideFileCorrelation.h"

#include <algorithm>

#include "codecs/correlation/Placement.h"
#include "core/Failures.h"
#include "core/Limits.h"
#include "os/Paths.h"

namespace Orvo {
namespace {

/// Whether `text` has capitals and no small letters.
bool isInCapitals(std::string_view text) {
    // Only ASCII letters count, so ".TI2" is in capitals and an empty extension is not.
    const auto has = [&](char from, char to) {
        return std::ranges::any_of(text, [&](char symbol) { return symbol >= from && symbol <= to; });
    };
    return has('A', 'Z') && !has('a', 'z');
}

std::string inCapitals(std::string text) {
    for (char& symbol : text)
        if (symbol >= 'a' && symbol <= 'z') symbol = static_cast<char>(symbol - 'a' + 'A');
    return text;
}

}  // namespace

void SideFileCorrelation::readSideFile() {
    // Cleared first, so that a failure part of the way through leaves the correlation invalid.
    setValid(false);
    attempt([&] {
        os::File file = os::File::openForReading(sideFilePath().c_str());
        if (!file && !otherCase_.empty()) {
            file = os::File::openForReading(otherCase_.c_str());
            // Changed only once the other file is open, so that sideFilePath() names the file
            // actually read.
            if (file) sideFile_ = FileSpecifier::onDisk(otherCase_);
        }
        setValid(file && read(file) && placesImage(*this, imageSize_));
    });
    // Comes last because the setters called by read() have already set the flag, even where the
    // reading then failed.
    placed_ = isValid();
}

void SideFileCorrelation::setOrigin(const Vector3d& origin) {
    FormatCodecExternalCorrelation::setOrigin(origin);
    placed_ = true;
}

void SideFileCorrelation::setUnitScale(const Vector2d& scale) {
    FormatCodecExternalCorrelation::setUnitScale(scale);
    placed_ = true;
}

void SideFileCorrelation::setRotation(const double& rotation) {
    FormatCodecExternalCorrelation::setRotation(rotation);
    placed_ = true;
}

void SideFileCorrelation::setPixelSize(const Vector2d& size) {
    FormatCodecExternalCorrelation::setPixelSize(size);
    placed_ = true;
}

bool SideFileCorrelation::locate(ImageFormatCodec* codec, const FileSpecifier* image, SideFileLocator* locator,
                                 const std::string& extension) {
    if (!image) return false;
    const os::PathPieces path = os::splitPath(image->path().text());
    // For "SCAN.TIF" and ".res" this gives ".RES", with ".res" left as the second choice.
    const std::string first = isInCapitals(path.extension) ? inCapitals(extension) : extension;
    if (locator) {
        setValid(
            locator->locateSideFile(codec, *image, AsciiStringBuffer(first), sideFile_) ||
            (first != extension && locator->locateSideFile(codec, *image, AsciiStringBuffer(extension), sideFile_)));
    } else if (image->kind() == FileKind::Disk) {
        sideFile_ = FileSpecifier::onDisk(path.folder + path.baseName + first);
        if (first != extension) otherCase_ = path.folder + path.baseName + extension;
        // The disk is not looked at here; a missing file shows when readSideFile() opens it.
        setValid(true);
    }
    return isValid();
}

std::string SideFileCorrelation::textOf(os::File& file) {
    const std::int64_t size = file.size();
    // Checked before the allocation, since a negative size would turn into a huge unsigned length.
    if (size < 0 || size > limits::sideFileText) return {};
    std::string text(size, '\0');
    if (!file.read(0, text.data(), text.size())) return {};
    return text.substr(0, text.find('\0'));
}

}  // namespace Orvo
