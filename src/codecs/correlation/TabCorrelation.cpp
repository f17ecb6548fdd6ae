#include "codecs/correlation/TabCorrelation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "codecs/correlation/Placement.h"
#include "codecs/correlation/TextScanner.h"

namespace Orvo {
namespace {

constexpr std::size_t mostPoints = 100;

/// A control point along one axis.
struct Mark {
    double world = 0;
    std::int32_t pixel = 0;
};

using Marks = std::vector<Mark>;

struct ControlPoints {
    Marks x;
    Marks y;
};

/// A point is a line that starts "(world x, world y) (column, row". Whatever follows is a label.
ControlPoints parse(std::string text) {
    std::erase(text, '\r');
    ControlPoints points;
    for (std::string_view rest = text; !rest.empty() && points.x.size() < mostPoints;) {
        const std::size_t length = std::min(rest.find('\n'), rest.size() - 1) + 1;
        TextScanner line(rest.substr(0, length));
        rest.remove_prefix(length);
        Mark x;
        Mark y;
        if (line.expect('(') && line.read(x.world) && line.expect(',') && line.read(y.world) && line.expect(')') &&
            line.expect('(') && line.read(x.pixel) && line.expect(',') && line.read(y.pixel)) {
            points.x.push_back(x);
            points.y.push_back(y);
        }
    }
    return points;
}

bool areUsable(const Marks& marks) {
    return !marks.empty() && std::ranges::all_of(marks, [](const Mark& mark) { return std::isfinite(mark.world); });
}

/// Pixels per world unit, between the first mark and the last one that differs from it; `scale` when none does.
double scaleOf(const Marks& marks, double scale) {
    for (const Mark& mark : marks) {
        const std::int64_t pixels = std::int64_t{mark.pixel} - marks.front().pixel;
        const long double distance = static_cast<long double>(mark.world) - marks.front().world;
        if (pixels != 0 && distance != 0) scale = static_cast<double>(pixels / distance);
    }
    return scale;
}

/// Where the centre of pixel 0 lies.
double startOf(const Marks& marks, double scale) {
    const auto atZero = std::ranges::find(marks, 0, &Mark::pixel);
    return atZero != marks.end() ? atZero->world : marks.front().world - marks.front().pixel / scale;
}

}  // namespace

FormatCodecTabCorrelation::FormatCodecTabCorrelation(ImageFormatCodec* codec, const FileSpecifier* image,
                                                     SideFileLocator* locator) {
    if (!locate(codec, image, locator, ".tab")) return;
    setTexts(AsciiStringBuffer("Tab File Correlation"),
             AsciiStringBuffer("Correlation information contained in Tab Files"));
}

bool FormatCodecTabCorrelation::read(os::File& file) {
    const ControlPoints points = parse(textOf(file));
    if (!areUsable(points.x) || !areUsable(points.y)) return false;

    // Where no two points give an axis its direction, it runs as in most images: the columns east, the rows south.
    const Vector2d scale(scaleOf(points.x, std::abs(getPixelSize().x)), scaleOf(points.y, -std::abs(getPixelSize().y)));
    const Vector2d step(1 / scale.x, 1 / scale.y);
    const Vector2d start(startOf(points.x, scale.x), startOf(points.y, scale.y));
    const double left = start.x - step.x / 2;
    const double bottom = start.y + (imageSize_.y - 0.5) * step.y;
    const WorldCorners corners{.lowerLeft = {left, bottom},
                               .upperLeft = {left, start.y - step.y / 2},
                               .lowerRight = {start.x + (imageSize_.x - 0.5) * step.x, bottom}};
    return placeByCorners(*this, corners, imageSize_);
}

}  // namespace Orvo
