#include "codecs/correlation/CorrelationSet.h"

#include <algorithm>

#include "codecs/CodecFiles.h"
#include "codecs/correlation/ResourceCorrelation.h"
#include "codecs/correlation/TabCorrelation.h"
#include "codecs/correlation/WorldCorrelation.h"

namespace Orvo {
namespace {

/// Null unless `property` is a valid correlation of a side file.
FormatCodecExternalCorrelation* asValidSideFile(FormatCodecPropertyInterface& property) {
    auto* correlation = dynamic_cast<FormatCodecExternalCorrelation*>(&property);
    return correlation && correlation->isValid() ? correlation : nullptr;
}

/// The values that a built-in correlation is made with are no georeference, so a frame given one that nobody set
/// does not get a side file.
bool isPlaced(const FormatCodecCorrelation& correlation) {
    const auto* builtIn = dynamic_cast<const SideFileCorrelation*>(&correlation);
    return correlation.isValid() && (!builtIn || builtIn->isPlaced());
}

/// A host's own class of side file, which is for it to write.
FormatCodecExternalCorrelation* asHostsSideFile(FormatCodecPropertyInterface& property) {
    auto* correlation = dynamic_cast<FormatCodecExternalCorrelation*>(&property);
    return correlation && !dynamic_cast<const SideFileCorrelation*>(correlation) ? correlation : nullptr;
}

}  // namespace

CorrelationPropertySetIterator::CorrelationPropertySetIterator(CorrelationUse use, ImageFormatCodec* codec,
                                                               const FileSpecifier* image, SideFileLocator* locator) {
    const bool reading = use == CorrelationUse::Reading;
    const FormatCodecWorldCorrelation world(codec, image, reading ? locator : nullptr);
    addProperty(&world);
    if (!reading) return;
    const FormatCodecResourceCorrelation resource(codec, image, locator);
    addProperty(&resource);
    const FormatCodecTabCorrelation tab(codec, image, locator);
    addProperty(&tab);
}

void CorrelationPropertySetIterator::addValidTo(FormatCodecPropertySetIterator& properties) const {
    for (const auto& member : items()) properties.addProperty(asValidSideFile(*member));
}

void CorrelationPropertySetIterator::readInto(FormatCodecPropertySetIterator& properties, int rows, int columns,
                                              const std::optional<PixelPitch>& pitch) const {
    for (const auto& member : items()) {
        const std::unique_ptr<FormatCodecPropertyInterface> copy(member->clone());
        FormatCodecExternalCorrelation* correlation = asValidSideFile(*copy);
        if (!correlation) continue;
        correlation->setImageSize(rows, columns);
        if (pitch) {
            correlation->setPixelSize(pitch->size);
            correlation->setUnit(pitch->unit);
        }
        correlation->readSideFile();
        if (correlation->isValid()) properties.addProperty(correlation);
    }
}

bool writeSideFileOf(FormatCodecPropertyInterface& property, const FileSpecifier& image, int rows, int columns) {
    SideFileWrite sideFiles(image, rows, columns);
    const bool written = sideFiles.add(property);
    sideFiles.place();
    return written;
}

bool SideFileWrite::add(FormatCodecPropertyInterface& property) {
    const auto* correlation = dynamic_cast<const FormatCodecCorrelation*>(&property);
    if (!correlation || !isPlaced(*correlation)) return false;
    if (FormatCodecExternalCorrelation* hosts = asHostsSideFile(property)) {
        hosts->setImageSize(rows_, columns_);
        hosts->writeSideFile();
        return true;
    }
    // Any other georeference, from whatever image or file it was read, becomes the world file of the image that is
    // written. The first one for a path is the one that the file gets.
    FormatCodecWorldCorrelation world(image_, *correlation);
    std::string path = world.writtenPath();
    if (!world.isValid() || std::ranges::find(paths_, path) != paths_.end()) return false;
    paths_.reserve(paths_.size() + 1);
    staged_.reserve(staged_.size() + 1);
    world.setImageSize(rows_, columns_);
    if (std::optional<os::StagedFile> staged = world.stageSideFile()) staged_.emplace_back(world, std::move(*staged));
    paths_.push_back(std::move(path));
    return true;
}

void SideFileWrite::place() {
    for (auto file = staged_.begin(); file != staged_.end(); ++file) {
        if (file->second.place()) continue;
        const auto takeBack = [&] {
            for (auto placed = staged_.begin(); placed != file; ++placed) placed->second.takeBack();
        };
        try {
            if (file->second.error() == std::errc::file_exists && file->first.isWritten()) continue;
        } catch (...) {
            takeBack();
            throw;
        }
        takeBack();
        failOnSideFile("File Create Error", file->first.writtenPath(), file->second.error());
    }
}

}  // namespace Orvo
