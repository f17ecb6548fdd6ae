#pragma once

#include <orvo/Correlation.h>
#include <orvo/ImageFormatCodec.h>

#include <optional>
#include <string>
#include <vector>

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
/// becomes the world file of `image`. Answers whether it wrote. Throws FileIOException.
bool writeSideFileOf(FormatCodecPropertyInterface& property, const FileSpecifier& image, int rows, int columns);

/// The side files of one frame of `image` that is being written. Unless the frame is kept, the world files that they
/// made are removed again at the end, so that a frame that fails leaves none behind.
class SideFileWrite {
public:
    SideFileWrite(const FileSpecifier& image, int rows, int columns) : image_(image), rows_(rows), columns_(columns) {}
    SideFileWrite(const SideFileWrite&) = delete;
    SideFileWrite& operator=(const SideFileWrite&) = delete;
    ~SideFileWrite();

    /// As writeSideFileOf() does, except that a world file that this frame has made already is not made again.
    bool add(FormatCodecPropertyInterface& property);
    /// Leaves the files where they are.
    void keep() { made_.clear(); }

private:
    FileSpecifier image_;
    int rows_;
    int columns_;
    std::vector<std::string> made_;
};

}  // namespace Orvo
