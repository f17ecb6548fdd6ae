#include "codecs/correlation/CorrelationSet.h"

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
/// does not get a side file. What a host's own class holds is for it to say.
FormatCodecExternalCorrelation* asPlacedSideFile(FormatCodecPropertyInterface& property) {
    FormatCodecExternalCorrelation* correlation = asValidSideFile(property);
    const auto* builtIn = dynamic_cast<const SideFileCorrelation*>(correlation);
    return builtIn && !builtIn->isPlaced() ? nullptr : correlation;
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

bool writeSideFileOf(FormatCodecPropertyInterface& property, int rows, int columns) {
    FormatCodecExternalCorrelation* correlation = asPlacedSideFile(property);
    if (!correlation) return false;
    correlation->setImageSize(rows, columns);
    correlation->writeSideFile();
    return true;
}

SideFileWrite::~SideFileWrite() {
    for (const std::string& path : made_) os::removeFile(path.c_str());
}

void SideFileWrite::add(FormatCodecPropertyInterface& property) {
    made_.reserve(made_.size() + 1);
    if (!writeSideFileOf(property, rows_, columns_)) return;
    // A world file is always a new one. What another class does with its file is unknown, so it is left alone.
    if (const auto* world = dynamic_cast<const FormatCodecWorldCorrelation*>(&property)) {
        FileSpecifier made;
        world->getSideFile(made);
        made_.push_back(diskPathOf(made));
    }
}

}  // namespace Orvo
