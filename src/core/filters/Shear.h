#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/Kernels.h"
#include "core/filters/GeometryFilter.h"

/// A shear moves line k of an image by `factor` times k, counted from the line that moves least, and blends two
/// neighbouring pixels for the fraction. `Pixel` is a byte for gray rows and a 32-bit word for RGB rows.
///
/// A shear fits its input to that model. Its fill is given in the terms of the chain's source; it throws
/// ImageFilterException unless that comes out as one of its own pixels, and SystemException for a side beyond an int.
namespace Orvo {

class ShearInterface {
public:
    /// Passes over output rows.
    virtual void skipRows(int count) = 0;

protected:
    ~ShearInterface() = default;
};

/// Moves rows to the right. A row that moves by a fraction has a zero pixel before it, and its last pixel fades to
/// zero.
template <class Pixel>
class XShear final : public ImageFilter, public ShearInterface, public RowSkipper {
public:
    XShear(RowProviderInterface* input, const double& factor, PixelValue fill);
    /// For an input that is the lower end of an image of `rowCount` rows. Those that it lacks are left to skipRows().
    XShear(RowProviderInterface* input, const double& factor, PixelValue fill, int rowCount);

    bool readRow(DataBuffer& row) override;
    int rowsRemaining() const override { return size().y - rowsDone_; }
    bool hasRuns() const override { return false; }
    /// Leaves the input where it is.
    void skipRows(int count) override;
    void skipRow() override;

private:
    double factor_;
    Pixel fill_;
    int rowsDone_ = 0;
    std::unique_ptr<RowShearer> shearer_;
};

/// Moves columns upwards.
template <class Pixel>
class YShear final : public GeometryFilter, public ShearInterface {
public:
    /// Without `fourChannels`, the alpha of RGB rows moves by whole pixels only.
    YShear(RowProviderInterface* input, const double& factor, PixelValue fill, bool fourChannels = false);

    void skipRows(int count) override;

private:
    /// A column's pixels wait in a ring of their own, so only those that have yet to be delivered take memory.
    struct Column {
        std::size_t start;  ///< of its ring in `waiting_`
        int delay;          ///< the whole rows by which it comes out lower
        int next;           ///< in its ring
    };

    void makeRow(int y, DataBuffer& row) override;
    void moveByWholeRows(int y, DataBuffer& row);
    void moveByFractions(std::uint8_t* row);

    Pixel fill_;
    bool fourChannels_;
    int nextRow_ = 0;
    std::vector<Column> columns_;
    std::vector<Pixel> waiting_;
    std::vector<double> fractions_;
    std::vector<Pixel> carries_;  ///< what each pixel of the row above passes down
};

using GrayXShear = XShear<std::uint8_t>;
using RgbXShear = XShear<std::uint32_t>;
using GrayYShear = YShear<std::uint8_t>;
using RgbYShear = YShear<std::uint32_t>;

/// The shear that suits the input's model, or null for plain data of more than 8 bits. Both take the input over.
RowProviderInterface* makeXShear(RowProviderInterface* input, const double& factor, PixelValue fill,
                                 bool preserveTransparency);
RowProviderInterface* createYShear(RowProviderInterface* input, const double& factor, PixelValue fill,
                                   bool preserveTransparency);

/// The size that an X shear delivers.
Vector2i shearedSize(int width, int height, const double& factor);
/// Moves a point as an X shear with `factor` does.
void shearPointX(const Vector2i& inputSize, const double& factor, Vector2d& point);
/// Moves a point as a Y shear with the negative of `factor` does.
void shearPointY(const Vector2i& inputSize, const double& factor, Vector2d& point);
/// Fills 256 bytes with the given fraction of their index.
void buildShearTable(std::uint8_t* table, const double& fraction);

}  // namespace Orvo
