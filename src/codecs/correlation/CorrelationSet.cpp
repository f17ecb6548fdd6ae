#include "codecs/correlation/CorrelationSet.h"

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

void writeSideFileOf(FormatCodecPropertyInterface& property, int rows, int columns) {
    if (FormatCodecExternalCorrelation* correlation = asValidSideFile(property)) {
        correlation->setImageSize(rows, columns);
        correlation->writeSideFile();
    }
}

}  // namespace Orvo
