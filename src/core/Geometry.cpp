/*
 * Supplies the number rounding, vector arithmetic and polygon clipping that the rest of the
 * library builds on. Conversions to int all pass through clampToInt(), so large values saturate
 * instead of overflowing. Comparisons of vectors and directions allow a small tolerance, because
 * rotated or transformed coordinates are rarely exact. Clipping cuts a polygon by the four sides
 * of a rectangle in turn and then checks that some area is left.
 */
#include <orvo/Geometry.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>
#include <vector>

#include "core/Matrix3x3.h"
#include "core/Session.h"

namespace Orvo {
namespace {

using std::numbers::pi;

constexpr double negligible = 1e-10;

int clampToInt(double whole) {
    using Range = std::numeric_limits<int>;
    // Converting a double outside the range of int is undefined, so the bounds are tested first:
    // 3e9 gives the largest int. NaN fails both comparisons and gives the smallest.
    return whole >= Range::max() ? Range::max() : whole > Range::min() ? static_cast<int>(whole) : Range::min();
}

Vector2d transformed(const Vector2d& v, const Matrix3x3& matrix, bool translate) {
    const auto& m = matrix.m;
    Vector2d result(m[0][0] * v.x + m[0][1] * v.y, m[1][0] * v.x + m[1][1] * v.y);
    if (translate) result = result + Vector2d(m[0][2], m[1][2]);
    // With the bottom row of a default matrix there is no perspective, and the division by w is
    // left out.
    if (m[2] == Matrix3x3().m[2]) return result;
    const double w = m[2][0] * v.x + m[2][1] * v.y + m[2][2];
    return {result.x / w, result.y / w};
}

Vector2d normalized(const Vector2d& v) {
    const double length = v.length();
    // A vector of almost no length has no usable direction and is returned unchanged, which avoids
    // dividing by zero.
    return length > negligible ? Vector2d(v.x / length, v.y / length) : v;
}

/// What is left of a polygon on one side of the line `axis` = `bound`. Points on the line are inside.
std::vector<Vector2d> cutPolygon(const std::vector<Vector2d>& polygon, double Vector2d::*axis, double bound,
                                 bool keepAbove) {
    const auto inside = [&](const Vector2d& point) { return keepAbove ? point.*axis >= bound : point.*axis <= bound; };
    std::vector<Vector2d> kept;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vector2d& from = polygon[i];
        // The index wraps around, so the last corner is joined to the first and the polygon need
        // not repeat its first point.
        const Vector2d& to = polygon[(i + 1) % polygon.size()];
        if (inside(from)) kept.push_back(from);
        if (inside(from) == inside(to)) continue;
        // One end is inside and the other is not, so the divisor cannot be zero. From (-2, 0) to
        // (6, 8) with x bound 0 the share is 2 / 8 = 0.25, and the crossing is (0, 2).
        const double share = (bound - from.*axis) / (to.*axis - from.*axis);
        Vector2d crossing(from.x + share * (to.x - from.x), from.y + share * (to.y - from.y));
        // Set exactly, so that rounding cannot leave the new point slightly off the line.
        crossing.*axis = bound;
        kept.push_back(crossing);
    }
    return kept;
}

/// Twice the area that a polygon encloses, by the shoelace formula. The corners are taken from the first one, so that
/// a small polygon far from the origin loses no digits.
double doubleArea(const std::vector<Vector2d>& polygon) {
    double sum = 0;
    // The polygon is summed as a fan of triangles from its first corner. A square of side 2 gives
    // 4 + 4 = 8, twice its area; fewer than three corners give 0.
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
        const Vector2d from = polygon[i] - polygon.front();
        const Vector2d to = polygon[i + 1] - polygon.front();
        sum += from.x * to.y - to.x * from.y;
    }
    return std::abs(sum);
}

}  // namespace

int ceilToInt(const double& value) {
    return clampToInt(std::ceil(value));
}

int floorToInt(const double& value) {
    return clampToInt(std::floor(value));
}

int roundToInt(const double& value) {
    // Halves go up, also below zero: 2.5 becomes 3 and -2.5 becomes -2.
    return floorToInt(value + 0.5);
}

bool Vector2d::operator==(const Vector2d& other) const {
    return std::abs(x - other.x) < negligible && std::abs(y - other.y) < negligible;
}

void Vector2d::transformAsPoint(const Matrix3x3& matrix) {
    *this = transformed(*this, matrix, true);
}

void Vector2d::transformAsDirection(const Matrix3x3& matrix) {
    *this = transformed(*this, matrix, false);
}

void Vector2d::rotate(const double& angle) {
    if (angle == 0) return;
    // Removes rounding residue: (1, 0) turned by pi / 2 would otherwise keep an x of about 6e-17.
    const auto tidy = [](double component) { return std::abs(component) < negligible ? 0 : component; };
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    *this = {tidy(x * cosine - y * sine), tidy(x * sine + y * cosine)};
}

double Vector2d::length() const {
    // A host may use this class although the module could not start.
    const ORVOSession* current = ORVOSession::instance();
    return current ? current->runTime()->hypot(x, y) : std::hypot(x, y);
}

double Vector2d::angle() const {
    if (std::abs(x) <= negligible) return y >= 0 ? pi / 2 : 3 * pi / 2;
    // atan() covers half a turn, so the left half is shifted by pi and negative results by a full
    // turn. (-1, -1) gives 5 pi / 4, and (1, -1) gives 7 pi / 4.
    const double turn = std::atan(y / x) + (x < 0 ? pi : 0);
    return turn < 0 ? turn + 2 * pi : turn;
}

double Vector2d::angleTo(const Vector2d& other) const {
    const double cosine = (x * other.x + y * other.y) / (length() * other.length());
    // Rounding can push the quotient just past 1 or -1, where acos() would return NaN.
    return cosine > 1 ? 0 : cosine < -1 ? pi : std::acos(cosine);
}

bool Vector2d::isSameDirection(const Vector2d& other) const {
    return normalized(*this).difference(normalized(other)).length() <= negligible;
}

Vector2d Vector2d::snapToAxis() const {
    const double direction = angle();
    // Counts the diagonals that the direction has passed. 100 degrees is past 45 but not 135, so
    // one quarter turn is made; 350 degrees passes all four and comes back to the positive x axis.
    int quarterTurns = 0;
    while (quarterTurns < 4 && direction > (2 * quarterTurns + 1) * pi / 4) ++quarterTurns;
    Vector2d snapped(length(), 0.0);
    snapped.rotate(quarterTurns * pi / 2);
    return snapped;
}

void Extent::setBounds(int count, const Vector2i* points) {
    // The first point is read before `count` is looked at, so at least one point is required.
    min = max = points[0];
    for (const Vector2i& point : std::span(points, count)) {
        min = {std::min(min.x, point.x), std::min(min.y, point.y)};
        max = {std::max(max.x, point.x), std::max(max.y, point.y)};
    }
}

bool Extent::clipPolygon(int count, const Vector2d* points, Extent& bounds) const {
    std::vector<Vector2d> polygon(points, points + std::max(count, 0));
    // A repeated closing point is dropped, since cutPolygon() closes the outline itself.
    if (polygon.size() > 1 && polygon.front() == polygon.back()) polygon.pop_back();
    polygon = cutPolygon(polygon, &Vector2d::x, min.x, true);
    polygon = cutPolygon(polygon, &Vector2d::x, max.x, false);
    polygon = cutPolygon(polygon, &Vector2d::y, min.y, true);
    polygon = cutPolygon(polygon, &Vector2d::y, max.y, false);
    if (polygon.size() <= 2) return false;
    const auto [left, right] = std::ranges::minmax(polygon, {}, &Vector2d::x);
    const auto [top, bottom] = std::ranges::minmax(polygon, {}, &Vector2d::y);
    // A polygon that only touches the rectangle, at a corner or along a side, is left as points on its border. Its
    // area is measured against its bounds, so that a polygon of any size, however small, counts.
    const double boxArea = (right.x - left.x) * (bottom.y - top.y);
    if (boxArea <= 0 || doubleArea(polygon) <= negligible * boxArea) return false;

    // Left and top lose their fraction while right and bottom are rounded: 1.7 to 5.5 becomes 1 to
    // 6. `bounds` is written on success alone.
    bounds.min = {clampToInt(std::trunc(left.x)), clampToInt(std::trunc(top.y))};
    bounds.max = {roundToInt(right.x), roundToInt(bottom.y)};
    return true;
}

}  // namespace Orvo
