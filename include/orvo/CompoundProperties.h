#pragma once

#include <orvo/PixelValue.h>
#include <orvo/Properties.h>

#include <vector>

namespace Orvo {

enum class DensityUnit : int {
    None = 0,  ///< the two densities give only the shape of a pixel
    PerCentimeter = 1,
    PerInch = 2
};

/// Pixels per unit of length, along the rows (x) and down the columns (y).
class ORVO_API FormatCodecDensity : public FormatCodecPropertyInterface {
public:
    FormatCodecDensity(const double& defaultX, const double& defaultY, DensityUnit defaultUnit);

    virtual void getDefaultDensity(double& x, double& y) const;
    /// Answers false, and keeps the values it had, when the format cannot hold these in the current unit.
    virtual bool setDensity(const double& x, const double& y);
    virtual void getDensity(double& x, double& y) const;
    virtual void getDefaultUnit(DensityUnit& unit) const { unit = defaultUnit_; }
    virtual void getUnit(DensityUnit& unit) const { unit = unit_; }
    /// Answers false, and keeps the unit it had, when the format does not know the unit or cannot hold the current
    /// values in it.
    virtual bool setUnit(DensityUnit unit);
    /// A constant of the format, for its host.
    virtual int getUnitOptions() const = 0;

private:
    double defaultX_;
    double defaultY_;
    double x_;
    double y_;
    DensityUnit defaultUnit_;
    DensityUnit unit_;
};

enum class Organization : int { None = 0, Tiles = 1, Strips = 2 };

/// How the pixels are grouped in the file. A size of -1 has not been set. Every operation answers true.
class ORVO_API FormatCodecDataOrganization
    : public Cloneable<FormatCodecDataOrganization, FormatCodecPropertyInterface> {
public:
    explicit FormatCodecDataOrganization(Organization organization);

    virtual Organization getOrganization() const { return organization_; }
    virtual bool setOrganization(Organization organization);
    virtual bool getTileSize(int& width, int& height) const;
    virtual bool setTileSize(int width, int height);
    virtual bool getRowsPerStrip(int& rows) const;
    virtual bool setRowsPerStrip(int rows);

private:
    Organization organization_;
    int tileWidth_ = -1;
    int tileHeight_ = -1;
    int rowsPerStrip_ = -1;
};

enum class AssociationType : int { ReducedResolution = 0, Other = 2 };

/// How a frame relates to another frame of its file.
class ORVO_API FormatCodecAssociation : public Cloneable<FormatCodecAssociation, FormatCodecPropertyInterface> {
public:
    FormatCodecAssociation(AssociationType associationType, int associatedFrame);

    virtual AssociationType getAssociationType() const { return associationType_; }
    virtual void setAssociationType(AssociationType type) { associationType_ = type; }
    /// The index of the other frame.
    virtual int getAssociatedFrame() const { return associatedFrame_; }
    virtual void setAssociatedFrame(int frame) { associatedFrame_ = frame; }

private:
    AssociationType associationType_;
    int associatedFrame_;
};

enum class TransparencyKind : int {
    AlphaChannel = 0,
    PaletteAlpha = 1,  ///< an alpha for each palette index
    GrayAlpha = 2,     ///< an alpha for each gray level
    KeyColors = 3      ///< pixels of certain colours are transparent
};

/// Which pixels are transparent. An operation that does not fit the kind does nothing, and a getter answers false.
class ORVO_API FormatCodecTransparency : public Cloneable<FormatCodecTransparency, FormatCodecPropertyInterface> {
public:
    ORVO_LOCAL static constexpr int alphaTableSize = 256;

    explicit FormatCodecTransparency(TransparencyKind kind);

    virtual TransparencyKind getTransparencyKind() const { return kind_; }
    /// The number of key colours, or 256 once an alpha table has been set.
    virtual int getEntryCount() const;
    /// Writes R, G, B, 0 for each key colour.
    virtual bool getKeyColors(unsigned char* out) const;
    /// Writes R, G, B for each key colour; answers false when there is none.
    virtual bool getKeyColorTriplets(unsigned char* out) const;
    /// Replaces the key colours by `count` triplets.
    virtual void setKeyColors(int count, const unsigned char* rgb);
    /// The alpha tables have 256 bytes. One that was never set is not copied out, though the getter answers true.
    virtual bool getPaletteAlphaTable(unsigned char* out) const;
    virtual void setPaletteAlphaTable(const unsigned char* table);
    virtual bool getGrayAlphaTable(unsigned char* out) const;
    virtual void setGrayAlphaTable(const unsigned char* table);

private:
    bool copyTable(TransparencyKind kind, unsigned char* out) const;
    void setTable(TransparencyKind kind, const unsigned char* bytes, std::size_t count);

    TransparencyKind kind_;
    std::vector<unsigned char> table_;
};

enum class ColorUsage : int { Background = 2 };

/// A colour with its purpose.
class ORVO_API FormatCodecColorProperty : public Cloneable<FormatCodecColorProperty, FormatCodecPropertyInterface> {
public:
    explicit FormatCodecColorProperty(ColorUsage usage);

    virtual PixelValue getColor() const { return color_; }
    virtual ColorUsage getColorUsage() const { return usage_; }
    /// Stores both and answers true.
    virtual bool setColor(PixelValue value, ColorUsage usage);

private:
    PixelValue color_;
    ColorUsage usage_;
};

}  // namespace Orvo
