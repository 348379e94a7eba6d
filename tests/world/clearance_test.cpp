#include "world/clearance.hpp"
#include "world_fixtures.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace korvalen {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(WallClearance, NearestOfPolygonEdgesAndAllWalls) {
    // Rooms 0 and 1 joined by a door wall at x = 1000.
    Level level = test::row_of_rooms(2);
    const Sector& room = level.sectors[0];
    const Polygon& floor = room.polygons[0];
    EXPECT_EQ(wall_clearance(level, {300, 200}, room, floor), 200.0);
    // The door wall counts as much as any other wall.
    EXPECT_EQ(wall_clearance(level, {950, 300}, room, floor), 50.0);
    // Walls of other sectors count too: room 1's east wall is at x = 2000.
    EXPECT_EQ(wall_clearance(level, {2010, 300}, room, floor), 10.0);
    // Beyond an end point the distance is to that end point.
    EXPECT_EQ(wall_clearance(level, {-30, -40}, room, floor), 50.0);
}

TEST(WallClearance, PolygonEdgesAloneWhenThereAreNoWalls) {
    Level level = test::row_of_rooms(1);
    level.sectors[0].walls.clear();
    Sector& room = level.sectors[0];
    EXPECT_EQ(wall_clearance(level, {100, 300}, room, room.polygons[0]), 100.0);
    // A polygon closes back to its first vertex.
    room.polygons[0].vertex_indices = {0, 1};
    EXPECT_EQ(wall_clearance(level, {100, 300}, room, room.polygons[0]), 100.0);
    room.polygons[0].vertex_indices = {2};
    EXPECT_EQ(wall_clearance(level, {100, 300}, room, room.polygons[0]), infinity);
}

TEST(WallClearanceAbove, OnlyValuesAboveTheThreshold) {
    const Level level = test::row_of_rooms(2);
    const Sector& room = level.sectors[0];
    const Polygon& floor = room.polygons[0];
    // 200 from the south wall, 50 from the door wall.
    EXPECT_EQ(wall_clearance_above(level, {300, 200}, room, floor, 199.5), 200.0);
    EXPECT_EQ(wall_clearance_above(level, {300, 200}, room, floor, 200.0), std::nullopt);
    EXPECT_EQ(wall_clearance_above(level, {950, 300}, room, floor, 49.0), 50.0);
    EXPECT_EQ(wall_clearance_above(level, {950, 300}, room, floor, 60.0), std::nullopt);
    // Room 1's wall at x = 2000 is the nearest to this point, far down the wall list.
    EXPECT_EQ(wall_clearance_above(level, {2010, 300}, room, floor, 9.0), 10.0);
    EXPECT_EQ(wall_clearance_above(level, {2010, 300}, room, floor, 10.0), std::nullopt);
}

struct ViewCase {
    const char* name;
    Vec2 position;
    Vec2 direction;
    double expected;
};

TEST(CastViewRay, NearestWallThatIsNotADoor) {
    // Rooms 0 and 1 joined by a door wall at x = 1000; room 1 ends at x = 2000.
    Level level = test::row_of_rooms(2);
    // A negative type word (0x8000 and up) is a wall like any other.
    level.sectors[1].walls[test::North].type = 0x8003;
    const ViewCase cases[] = {
        {"through the door", {300, 300}, {1, 0}, 1700},
        {"straight back", {300, 300}, {-1, 0}, 300},
        {"scaled direction", {300, 300}, {-2, 0}, 150},
        {"negative type word", {1500, 300}, {0, 1}, 300},
        {"start on a wall ignores it", {0, 300}, {1, 0}, 2000},
        {"outside looking away", {-10, 300}, {-1, 0}, infinity},
        {"along a wall to the next one", {0, 300}, {0, 1}, 300},
    };
    for (const ViewCase& c : cases) {
        EXPECT_EQ(cast_view_ray(level, c.position, c.direction), c.expected) << c.name;
    }
}

// Wall A stands at x = 60000 showing its back to the origin (0, 0.5); wall B leans so that the
// ray meets it 7.6e-6 units further on, within the tie tolerance at that distance.
Level tie_level(bool b_faces_origin, bool a_first) {
    Sector sector;
    sector.vertices = {{60000, 0}, {60000, 10}, {60001, 65535}};
    const Wall a{0, 1, test::plain_wall_type, 0};
    const Wall b = b_faces_origin ? Wall{2, 0, test::plain_wall_type, 0}
                                  : Wall{0, 2, test::plain_wall_type, 0};
    sector.walls = a_first ? std::vector<Wall>{a, b} : std::vector<Wall>{b, a};
    Level level;
    level.sectors.push_back(sector);
    return level;
}

TEST(CastViewRay, WithinTheTieToleranceTheFrontFaceWins) {
    const Vec2 origin{0, 0.5};
    const double at_b = 60000 + 0.5 / 65535;
    for (const bool a_first : {true, false}) {
        EXPECT_NEAR(cast_view_ray(tie_level(true, a_first), origin, {1, 0}), at_b, 1e-7) << a_first;
        // Two back faces: the first one met keeps its place.
        const double first = a_first ? 60000.0 : at_b;
        EXPECT_NEAR(cast_view_ray(tie_level(false, a_first), origin, {1, 0}), first, 1e-7)
            << a_first;
    }
}

} // namespace
} // namespace korvalen
