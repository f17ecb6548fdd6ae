#pragma once

#include <orvo/Correlation.h>
#include <orvo/ImageFormatCodec.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "codecs/correlation/WorldCorrelation.h"
#include "os/StagedFile.h"

namespace Orvo {

enum class CorrelationUse : int { Reading = 0, Writing = 1 };

/// What an image file itself says about the size of its pixels.
struct PixelPitch {
    Vector2d size;
    CorrelationUnit unit;
};

/// The side files of one image: for reading a world, a ".res" and a ".tab" file; for writing a world file.
class CorrelationPropertySetIterator final : public FormatCodecPropertySetIterator {
public:
    /// `locator` may be null. No argument is used after the call.
    CorrelationPropertySetIterator(CorrelationUse use, ImageFormatCodec* codec, const FileSpecifier* image,
                                   SideFileLocator* locator);

    /// Copies of the members that are valid, in order.
    void addValidTo(FormatCodecPropertySetIterator& properties) const;
    /// Reads the side files for a frame of that size, and adds those that hold a georeference. The members stay as
    /// they are, so frames of one file do not disturb each other.
    void readInto(FormatCodecPropertySetIterator& properties, int rows, int columns,
                  const std::optional<PixelPitch>& pitch = std::nullopt) const;
};

/// Writes the side file of `property` for a frame of `image` when it is a valid correlation whose georeference, if it
/// is a built-in one, was set or read: a host's own class of side file writes its own, and any other correlation
/// becomes the world file of `image`. Answers whether it wrote, or found its numbers in the file already. Throws
/// FileIOException.
bool writeSideFileOf(FormatCodecPropertyInterface& property, const FileSpecifier& image, int rows, int columns);

/// The side files of one frame of `image` that is being written. Its world files are written under hidden names
/// beside their paths, and take those names only when they are placed, which the writer does after its picture has
/// its own name. Until then, and whatever fails, a file of those names stays as it was, and those that are never
/// placed go with this object. A host's own class of side file is written when it is added.
class SideFileWrite {
public:
    SideFileWrite(const FileSpecifier& image, int rows, int columns) : image_(image), rows_(rows), columns_(columns) {}
    SideFileWrite(const SideFileWrite&) = delete;
    SideFileWrite& operator=(const SideFileWrite&) = delete;

    /// As writeSideFileOf() does, except that a world file that this frame has written already is not written again.
    bool add(FormatCodecPropertyInterface& property);
    /// Gives the world files their names. One whose name a file with the same numbers has taken meanwhile is not
    /// needed. Throws FileIOException when one cannot have its own, and then takes the names back from those placed
    /// before it.
    void place();

private:
    FileSpecifier image_;
    int rows_;
    int columns_;
    std::vector<std::string> paths_;  ///< of the world files that this frame has written or found
    std::vector<std::pair<FormatCodecWorldCorrelation, os::StagedFile>> staged_;  ///< with what they hold
};

}  // namespace Orvo
