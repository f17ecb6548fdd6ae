#pragma once

#include <orvo/Export.h>

namespace Orvo {

class Matrix3x3;

/// A size (width, height), an offset or a point, in pixels.
struct Vector2i {
    constexpr Vector2i() = default;
    constexpr Vector2i(int xValue, int yValue) : x(xValue), y(yValue) {}

    constexpr bool operator==(const Vector2i&) const = default;
    constexpr Vector2i operator+(const Vector2i& other) const { return {x + other.x, y + other.y}; }
    constexpr Vector2i operator-(const Vector2i& other) const { return {x - other.x, y - other.y}; }
    constexpr Vector2i operator-(int n) const { return {x - n, y - n}; }

    int x = 0;
    int y = 0;
};

/// A point or a direction. Angles are in radians, and lengths below 1e-10 count as nothing.
struct ORVO_API Vector2d {
    constexpr Vector2d() = default;
    constexpr Vector2d(int xValue, int yValue) : x(xValue), y(yValue) {}
    constexpr Vector2d(const double& xValue, const double& yValue) : x(xValue), y(yValue) {}

    constexpr Vector2d operator+(const Vector2d& other) const { return {x + other.x, y + other.y}; }
    constexpr Vector2d operator-(const Vector2d& other) const { return {x - other.x, y - other.y}; }
    constexpr Vector2d difference(const Vector2d& other) const { return *this - other; }
    /// True when both components differ by less than 1e-10.
    bool operator==(const Vector2d& other) const;

    /// Applies `matrix`, its translation included.
    void transformAsPoint(const Matrix3x3& matrix);
    /// Applies `matrix` without its translation.
    void transformAsDirection(const Matrix3x3& matrix);
    /// Turns the vector from the x axis towards the y axis. A component that all but vanishes becomes exactly 0.
    void rotate(const double& angle);

    double length() const;
    /// The direction, in [0, 2 pi).
    double angle() const;
    /// The angle between the two directions, in [0, pi].
    double angleTo(const Vector2d& other) const;
    bool isSameDirection(const Vector2d& other) const;
    /// The vector of the same length along the nearest half axis.
    Vector2d snapToAxis() const;

    double x = 0;
    double y = 0;
};

/// A point in world coordinates.
struct Vector3d {
    double x = 0;
    double y = 0;
    double z = 0;
};

/// A rectangle of pixels. Both corners belong to it.
struct ORVO_API Extent {
    constexpr Extent() = default;
    constexpr Extent(const Vector2i& origin, const Vector2i& size) : min(origin), max(origin + (size - 1)) {}

    constexpr Vector2i size() const { return {max.x - min.x + 1, max.y - min.y + 1}; }
    constexpr Vector2i origin() const { return min; }
    constexpr bool contains(const Vector2i& point) const {
        return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
    }

    /// Becomes the smallest extent that holds all `count` points, of which there must be at least one.
    void setBounds(int count, const Vector2i* points);
    /// Cuts a polygon to this rectangle. When an area is left, sets `bounds` to its bounding box (the near corner
    /// truncated, the far one rounded) and answers true; a polygon that only touches the rectangle leaves none.
    bool clipPolygon(int count, const Vector2d* points, Extent& bounds) const;

    Vector2i min;
    Vector2i max;
};

/// Conversions that stop at the ends of the range of int. A NaN gives the lower end.
ORVO_API int ceilToInt(const double& value);
ORVO_API int floorToInt(const double& value);
/// Halves go up.
ORVO_API int roundToInt(const double& value);

}  // namespace Orvo
