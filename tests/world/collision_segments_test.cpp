#include "world/collision_segments.hpp"
#include "world_fixtures.hpp"

#include <gtest/gtest.h>

namespace korvalen {
namespace {

TEST(BuildCollisionSegments, EveryWallButDoorWallsInWorldCoordinates) {
    Level level = test::row_of_rooms(2);
    level.sectors[1].origin_y = 65535; // world coordinates go past 16 bits
    Sector& room = level.sectors[0];
    room.walls[test::West].type = 0x0FFF;
    room.walls[test::North].type = 0x2000;
    room.walls.push_back({0, 9, test::plain_wall_type, 0}); // names a missing vertex

    const std::vector<CollisionSegment> expected{
        {0, 0, 0, 600},
        {0, 600, 1000, 600},
        // room 0's east wall and room 1's west wall are the door at x = 1000
        {1000, 0, 0, 0},
        {1000, 66135, 2000, 66135},
        {2000, 66135, 2000, 65535},
        {2000, 65535, 1000, 65535},
    };
    EXPECT_EQ(build_collision_segments(level), expected);
}

} // namespace
} // namespace korvalen
