/*
 * Builds matrices that act on column vectors, so the right factor of a product applies first, and
 * composes the rotation and the frame mapping from matrices that carry frame coordinates into the
 * plane.
 */
#include "core/Matrix3x3.h"

#include <cmath>

namespace Orvo {
namespace {

// The axes and the origin become the columns, so (1, 0) goes to origin + xAxis; the last row stays
// 0, 0, 1 from the default identity.
Matrix3x3 frameMatrix(const Vector2d& origin, const Vector2d& xAxis, const Vector2d& yAxis) {
    Matrix3x3 frame;
    frame.m[0] = {xAxis.x, yAxis.x, origin.x};
    frame.m[1] = {xAxis.y, yAxis.y, origin.y};
    return frame;
}

}  // namespace

Matrix3x3::Matrix3x3(const Vector2d& translation) {
    m[0][2] = translation.x;
    m[1][2] = translation.y;
}

Matrix3x3 Matrix3x3::operator*(const Matrix3x3& other) const {
    Matrix3x3 product;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            product.m[row][column] =
                m[row][0] * other.m[0][column] + m[row][1] * other.m[1][column] + m[row][2] * other.m[2][column];
    return product;
}

Matrix3x3 Matrix3x3::inverse() const {
    // Taking the other rows and columns in cyclic order gives each minor its sign.
    const auto cofactor = [this](int row, int column) {
        // For row 0, column 1 this gives m[1][2] * m[2][0] - m[1][0] * m[2][2], the minor already
        // negated.
        const auto& upper = m[(row + 1) % 3];
        const auto& lower = m[(row + 2) % 3];
        const int left = (column + 1) % 3;
        const int right = (column + 2) % 3;
        return upper[left] * lower[right] - upper[right] * lower[left];
    };
    const double determinant = m[0][0] * cofactor(0, 0) + m[0][1] * cofactor(0, 1) + m[0][2] * cofactor(0, 2);
    Matrix3x3 result;
    // The cofactors go in transposed, as the inverse requires.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) result.m[column][row] = cofactor(row, column) / determinant;
    return result;
}

void Matrix3x3::setRotationAbout(double angle, const Vector2d& centre) {
    // The angle is in radians. Moving the centre to the origin first, then back with the turned
    // frame, keeps it fixed.
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    *this = frameMatrix(centre, {cosine, sine}, {-sine, cosine}) * Matrix3x3(Vector2d() - centre);
}

// The inverse yields a point's coordinates in the first frame, whose axes must therefore not be
// parallel.
void Matrix3x3::setFrameMapping(const Vector2d& origin1, const Vector2d& xAxis1, const Vector2d& yAxis1,
                                const Vector2d& origin2, const Vector2d& xAxis2, const Vector2d& yAxis2) {
    *this = frameMatrix(origin2, xAxis2, yAxis2) * frameMatrix(origin1, xAxis1, yAxis1).inverse();
}

}  // namespace Orvo
