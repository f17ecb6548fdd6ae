#pragma once

#include <orvo/FileSpecifier.h>
#include <orvo/Geometry.h>
#include <orvo/Properties.h>

namespace Orvo {

/// The unit of a correlation's pixel size.
enum class CorrelationUnit : int { None = 0, Centimeter = 2, Meter = 3, Inch = 5 };

/// A georeference: where the image lies in the world. A writer's frame offers one among its default properties, which
/// is written as a world file beside the picture once it is set and handed back:
///
///     const std::unique_ptr<FormatCodecPropertySetIterator> defaults(frame->getDefaultProperties());
///     auto* place = dynamic_cast<FormatCodecCorrelation*>(defaults->findById(PropertyId::Correlation));
///     place->setOrigin({500000, 4200000, 0});
///     place->setPixelSize({30, 30});
///     frame->setProperty(place);
class ORVO_API FormatCodecCorrelation : public Cloneable<FormatCodecCorrelation, FormatCodecPropertyInterface> {
public:
    FormatCodecCorrelation() : Cloneable(ValueKind::Compound, PropertyId::Correlation) {}

    /// The world coordinates of the image's lower-left corner.
    virtual Vector3d getOrigin() const { return origin_; }
    virtual void setOrigin(const Vector3d& origin) { origin_ = origin; }
    /// Factors that are applied to the pixel size.
    virtual Vector2d getUnitScale() const { return unitScale_; }
    virtual void setUnitScale(const Vector2d& scale) { unitScale_ = scale; }
    /// The angle of the image's x axis against the world's, in radians.
    virtual void getRotation(double& out) const { out = rotation_; }
    virtual void setRotation(const double& rotation) { rotation_ = rotation; }
    /// World units per pixel. A mirrored image has a negative height: its rows run the other way from those of an image
    /// that is only rotated.
    virtual Vector2d getPixelSize() const { return pixelSize_; }
    virtual void setPixelSize(const Vector2d& size) { pixelSize_ = size; }
    virtual void getUnit(CorrelationUnit& out) const { out = unit_; }
    virtual void setUnit(CorrelationUnit unit) { unit_ = unit; }
    /// Whether the correlation holds a georeference.
    virtual bool isValid() const { return valid_; }

protected:
    void setValid(bool valid) { valid_ = valid; }

private:
    Vector3d origin_;
    Vector2d unitScale_{1, 1};
    double rotation_ = 0;
    Vector2d pixelSize_{1, 1};
    CorrelationUnit unit_ = CorrelationUnit::None;
    bool valid_ = true;
};

/// How a side file is interpreted.
enum class CorrelationMode : int {
    Default = 0,
    KeepQuarterTurns = 4  ///< the quarter turns of a ".res" record count towards the rotation
};

/// A georeference that is kept in a file beside the image.
class ORVO_API FormatCodecExternalCorrelation
    : public Cloneable<FormatCodecExternalCorrelation, FormatCodecCorrelation> {
public:
    virtual void getSideFile(FileSpecifier& out) const { out = sideFile_; }
    /// The name of a world file without its folder.
    virtual void getSideFileName(StringBuffer& out) const { out = sideFileName_; }
    /// A folder to write the side file into, in place of the image's.
    virtual void setWriteLocation(const FileSpecifier& folder) { writeLocation_ = folder; }
    /// Reads the side file; isValid() then tells the outcome.
    virtual void readSideFile() {}
    /// Writes the side file, where its format can be written. Throws FileIOException.
    virtual void writeSideFile() {}
    virtual void setMode(CorrelationMode mode) { mode_ = mode; }
    /// Must come before reading or writing.
    virtual void setImageSize(int rows, int columns) { imageSize_ = {columns, rows}; }

protected:
    FileSpecifier sideFile_;
    StringBuffer sideFileName_;
    FileSpecifier writeLocation_;
    CorrelationMode mode_ = CorrelationMode::Default;
    Vector2i imageSize_;
};

}  // namespace Orvo
