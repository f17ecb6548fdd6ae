/*
 * Checks the small value types that the rest of the library builds on: byte and text buffers,
 * pixel values, rounding, vectors, polygon clipping, matrices and the id list. Each test stands
 * alone with literal inputs, mostly at limits such as size zero, the ends of int or a polygon that
 * merely touches an edge. Only the id list needs a helper object, a run time that has to outlive
 * it.
 */
#include <orvo/DataBuffer.h>
#include <orvo/PixelValue.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

#include "core/IdList.h"
#include "core/Matrix3x3.h"
#include "support/Support.h"

namespace Orvo::test {
namespace {

using std::numbers::pi;

TEST(StringBuffer, CountsItsZeroAndCarriesItsTag) {
    StringBuffer text = AsciiStringBuffer("abc");
    EXPECT_EQ(text.length(), 4);
    // The source lies inside the buffer that is being replaced, so assign must copy the bytes
    // before it gives up the old memory.
    text.assign(2, text.bytes() + 1, userDataOf(TextTag::CodecText));
    const StringBuffer copy = text;
    EXPECT_EQ(copy.text(), "bc");
    EXPECT_EQ(copy.userData(), userDataOf(TextTag::CodecText));
    EXPECT_NE(copy.bytes(), text.bytes());

    EXPECT_TRUE(StringBuffer().isEmpty() && StringBuffer(3, nullptr).isEmpty());
    // A zero at the front does not make a buffer empty while a later byte is set, and the line
    // above shows that a length of 3 alone does not make it full.
    EXPECT_FALSE(StringBuffer(2, "\0a", nullptr).isEmpty());

    // A buffer that is made with a length is there to be filled.
    StringBuffer filled(6, nullptr);
    std::snprintf(filled.bytes(), filled.length(), "%s", "name");
    EXPECT_EQ(filled.text(), "name");
    EXPECT_EQ(filled.length(), 6);
}

TEST(FileSpecifier, EqualsOnlyTheSameKindTagAndBytes) {
    const FileSpecifier file = FileSpecifier::onDisk("a.png");
    EXPECT_TRUE(file == FileSpecifier(file));
    // Each of these differs in one respect: the case of a letter, the kind, the length (5 leaves
    // out the closing zero that onDisk counts) and the tag.
    for (const FileSpecifier& other :
         {FileSpecifier::onDisk("A.png"), FileSpecifier(file.path(), FileKind::Other),
          FileSpecifier(StringBuffer(5, "a.png", nullptr), FileKind::Disk),
          FileSpecifier(StringBuffer(6, "a.png", userDataOf(TextTag::Wide)), FileKind::Disk)})
        EXPECT_FALSE(file == other);
}

TEST(DataBuffer, HasNoBytesAtSizeZeroAndFreesNoneThatAreLent) {
    DataBuffer buffer(5);
    buffer.resize(0);
    EXPECT_EQ(buffer.data(), nullptr);

    Bytes memory(4);
    // The temporary buffer ends with this statement and the vector frees the same memory later, so
    // a buffer that freed lent bytes would free them twice.
    EXPECT_EQ(StaticBuffer(memory.data(), 4).data(), memory.data());
}

TEST(PixelValue, ClearsOnlyTheBytesOfItsType) {
    for (const auto& [type, left] : {std::pair{ValueType::Rgba, 0xFFFFFFFF00000000},
                                     {ValueType::Unit16, 0xFFFFFFFFFFFF0000},
                                     {ValueType::GrayLevel, 0xFFFFFFFFFFFFFF00},
                                     {ValueType::Unit64, 0}}) {
        // Starting from 64 set bits shows exactly which bytes clear touches: an 8-bit gray level
        // loses its lowest byte and keeps the other seven.
        PixelValue value = PixelValue::of(type, ~std::uint64_t{0});
        value.clear();
        EXPECT_EQ(value.as<std::uint64_t>(), left);
    }
}

TEST(Geometry, ConversionsStopAtTheEndsOfInt) {
    using Range = std::numeric_limits<int>;
    EXPECT_EQ(ceilToInt(2.1), 3);
    EXPECT_EQ(floorToInt(-2.1), -3);
    // The half goes up to -2 here, where std::round would give -3.
    EXPECT_EQ(roundToInt(-2.5), -2);
    // Converting a double that does not fit into int is undefined in C++, so the limits have to be
    // applied before the cast. NaN compares false with both limits and needs a result of its own,
    // the minimum.
    EXPECT_EQ(ceilToInt(1e12), Range::max());
    EXPECT_EQ(floorToInt(-1e12), Range::min());
    EXPECT_EQ(floorToInt(std::nan("")), Range::min());
}

TEST(Geometry, Directions) {
    Vector2d turned(1, 0);
    turned.rotate(pi / 2);
    // In doubles the cosine of pi / 2 is about 6e-17, so this exact comparison demands that rotate
    // leaves no such remainder.
    EXPECT_EQ(turned.x, 0);

    // Angles run from 0 up to 2 pi, so (0, -5) gives 3 pi / 2 and not -pi / 2. Snapping keeps the
    // length: (-3, 4) becomes (0, 5), and the tie (2, 2) goes to the x axis.
    const struct {
        Vector2d vector;
        double angle;
        Vector2d snapped;
    } cases[] = {{{0, -5}, 3 * pi / 2, {0, -5}},
                 {{-1, 0}, pi, {-1, 0}},
                 {{-3, 4}, pi - std::atan(4 / 3.0), {0, 5}},
                 {{4, -3}, 2 * pi - std::atan(0.75), {5, 0}},
                 {{2, 2}, pi / 4, {std::sqrt(8), 0.0}}};
    for (const auto& [vector, angle, snapped] : cases) {
        EXPECT_DOUBLE_EQ(vector.angle(), angle);
        EXPECT_TRUE(vector.snapToAxis() == snapped) << angle;
        EXPECT_NEAR(vector.angleTo(vector), 0, 1e-7);
    }
    EXPECT_TRUE(Vector2d(1, 2).isSameDirection({3, 6}));
    EXPECT_FALSE(Vector2d(1, 2).isSameDirection({-1, -2}));
}

TEST(Geometry, APolygonIsCutBeforeItsBoundsAreTaken) {
    const Extent square({0, 0}, {11, 11});
    const auto boundsOf = [&](std::vector<Vector2d> polygon) {
        Extent bounds;
        if (!square.clipPolygon(int(polygon.size()), polygon.data(), bounds)) return std::vector<int>();
        return std::vector{bounds.min.x, bounds.min.y, bounds.max.x, bounds.max.y};
    };
    // The lower bounds are rounded down and the upper ones to the nearest: 1.9 gives 1, 7.5 gives
    // 8 and 6.4 gives 6.
    EXPECT_EQ(boundsOf({{1.9, 2.0}, {7.5, 2.0}, {4.0, 6.4}}), (std::vector{1, 2, 8, 6}));
    EXPECT_EQ(boundsOf({{-20, -20}, {30, -20}, {30, 30}, {-20, 30}}), (std::vector{0, 0, 10, 10}));
    // The long side runs along x + y = 4, so the part inside ends at 4. Cutting the bounding box
    // instead of the polygon would give 10.
    EXPECT_EQ(boundsOf({{-10, 14}, {14, -10}, {-10, -10}}), (std::vector{0, 0, 4, 4}));
    // The bounding box overlaps the square, but the long side lies on x + y = 25 and the square's
    // far corner reaches just 20.
    EXPECT_EQ(boundsOf({{5, 20}, {20, 5}, {20, 20}}), std::vector<int>());
    // A square that only touches a corner or a side leaves no area.
    EXPECT_EQ(boundsOf({{10, 10}, {13, 10}, {13, 13}, {10, 13}}), std::vector<int>());
    // This is the same square with its corners in the opposite order, which must not change the
    // answer.
    EXPECT_EQ(boundsOf({{10, 10}, {10, 13}, {13, 13}, {13, 10}}), std::vector<int>());
    EXPECT_EQ(boundsOf({{-3, -3}, {0, -3}, {0, 0}, {-3, 0}}), std::vector<int>());
    EXPECT_EQ(boundsOf({{-3, 13}, {0, 13}, {0, 10}, {-3, 10}}), std::vector<int>());
    EXPECT_EQ(boundsOf({{10, 2}, {13, 2}, {13, 5}, {10, 5}}), std::vector<int>());
    EXPECT_EQ(boundsOf({{9.5, 2.0}, {13.0, 2.0}, {13.0, 5.0}, {9.5, 5.0}}), (std::vector{9, 2, 10, 5}));
    // However small a polygon inside is, and wherever it lies, it counts.
    for (const double side : {1e-4, 1e-8, 3e-9})
        for (const double corner : {0.0, 4.2, 1.5 - side / 2}) {
            const double end = corner + side;
            EXPECT_EQ(boundsOf({{corner, corner}, {end, corner}, {end, end}, {corner, end}}).size(), 4U)
                << side << " at " << corner;
        }
}

TEST(Matrix, TurnsMapsFramesAndInverts) {
    const auto mapped = [](Vector2d point, const Matrix3x3& matrix) {
        point.transformAsPoint(matrix);
        return point;
    };
    Matrix3x3 turn;
    turn.setRotationAbout(pi / 2, {1, 1});
    EXPECT_TRUE(mapped({2, 1}, turn) == Vector2d(1, 2));

    Matrix3x3 frames;
    // (4, 4) is the first origin plus one of each axis, (1, 1) + (2, 0) + (1, 3), so it must land
    // on (10, 0) + (0, 4) + (-5, 0) = (5, 4).
    frames.setFrameMapping({1, 1}, {2, 0}, {1, 3}, {10, 0}, {0, 4}, {-5, 0});
    EXPECT_TRUE(mapped({4, 4}, frames) == Vector2d(5, 4));
    // With this last row the point (3, 7) gets the weight 0.1 * 3 + 0.2 * 7 + 2 = 3.7, so the way
    // back works only if mapping a point divides by its weight.
    frames.m[2] = {0.1, 0.2, 2};
    EXPECT_TRUE(mapped(mapped({3, 7}, frames), frames.inverse()) == Vector2d(3, 7));

    Vector2d direction(2, 1);
    direction.transformAsDirection(turn);
    // A direction ignores the centre of the turn; as a point, (2, 1) would go to (1, 2).
    EXPECT_TRUE(direction == Vector2d(-1, 2));
}

TEST(IdList, GivesOutTheIdThatWasRemovedLast) {
    int items[5];
    const auto runTime = own(createRunTime());
    IdList<int> list(*runTime);
    for (int id = 1; id <= 3; ++id) EXPECT_EQ(list.add(&items[id - 1]), id);
    EXPECT_EQ(list.at(0), &items[2]);
    list.removeById(1);
    list.remove(&items[2]);
    list.removeById(7);
    EXPECT_EQ(list.count(), 1);
    // Ids 1 and 3 were freed in that order and come back in reverse, then the numbering goes on
    // with 4. Removing the unknown id 7 must not put it among the free ones.
    for (const int id : {3, 1, 4}) EXPECT_EQ(list.add(&items[4]), id);
}

}  // namespace
}  // namespace Orvo::test
