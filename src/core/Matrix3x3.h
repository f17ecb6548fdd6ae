#pragma once

#include <orvo/Geometry.h>

#include <array>

namespace Orvo {

/// A projective map of the plane, applied to columns (x, y, 1) by Vector2d::transformAsPoint().
class Matrix3x3 {
public:
    /// The identity.
    Matrix3x3() = default;
    explicit Matrix3x3(const Vector2d& translation);

    /// The map that applies `other` first and this one second.
    Matrix3x3 operator*(const Matrix3x3& other) const;
    /// Becomes a * b; either may be this matrix.
    void multiply(const Matrix3x3& a, const Matrix3x3& b) { *this = a * b; }
    /// Not finite for a singular matrix.
    Matrix3x3 inverse() const;
    void setRotationAbout(double angle, const Vector2d& centre);
    /// Becomes the map that takes a point to the one that has the same coordinates in the second frame as it has in
    /// the first.
    void setFrameMapping(const Vector2d& origin1, const Vector2d& xAxis1, const Vector2d& yAxis1,
                         const Vector2d& origin2, const Vector2d& xAxis2, const Vector2d& yAxis2);

    /// By row, then column.
    std::array<std::array<double, 3>, 3> m{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
};

inline void makeTranslation(Matrix3x3& out, const Vector2d& translation) {
    out = Matrix3x3(translation);
}

}  // namespace Orvo
