#pragma once

#include <orvo/Correlation.h>
#include <orvo/ImageFormatCodec.h>

#include <string>

#include "os/File.h"

namespace Orvo {

/// What the built-in kinds of side file share. One is valid once its file has been located, until it is read.
class SideFileCorrelation : public FormatCodecExternalCorrelation {
public:
    /// Never throws: any failure, any value that is not finite, and pixels that span nothing leave the correlation
    /// invalid.
    void readSideFile() final;

    void setOrigin(const Vector3d& origin) override;
    void setUnitScale(const Vector2d& scale) override;
    void setRotation(const double& rotation) override;
    void setPixelSize(const Vector2d& size) override;
    /// Whether the correlation holds a georeference that was read or set, rather than the values that it was made
    /// with, which say nothing about the image.
    bool isPlaced() const { return placed_; }
    /// The text up to its first zero; empty when the file cannot be read or is too long.
    static std::string textOf(os::File& file);

protected:
    SideFileCorrelation() { setValid(false); }

    /// Asks `locator` for the side file or, when it is null, names one beside the image. Answers isValid(). Beside an
    /// image whose extension is in capitals, `extension` in capitals comes first, and as it is given after it.
    bool locate(ImageFormatCodec* codec, const FileSpecifier* image, SideFileLocator* locator,
                const std::string& extension);
    /// Sets the values from the open side file, or answers false.
    virtual bool read(os::File& file) = 0;

    std::string sideFilePath() const { return std::string(sideFile_.path().text()); }

private:
    bool placed_ = false;
    /// The side file with the extension as it was given, which is read when the one in capitals is not there; empty
    /// when the two are one.
    std::string otherCase_;
};

}  // namespace Orvo
