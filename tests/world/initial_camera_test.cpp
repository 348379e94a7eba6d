/*
 * Tests where a level's camera begins. With a player start, the position is the start's local
 * point plus its sector's origin. Without one, the polygons are sampled for the spot farthest from
 * the walls, and the view turns to the longest free line. A start in a missing sector and a search
 * that finds no spot both throw, each with its own message.
 */
#include "world/initial_camera.hpp"
#include "world_fixtures.hpp"

#include <gtest/gtest.h>
#include <numbers>
#include <stdexcept>
#include <string>

namespace korvalen {
namespace {

TEST(InitialCamera, AtThePlayerStart) {
    Level level = test::row_of_rooms(2);
    // Moves the sector off its usual place so that local and world positions differ: 1000 + 300
    // and 2000 + 320.
    level.sectors[1].origin_x = 1000;
    level.sectors[1].origin_y = 2000;
    level.player_start = PlayerStart{1, 300, 320, 180};

    const Camera camera = initial_camera(level);
    EXPECT_EQ(camera.x, 1300.0);
    EXPECT_EQ(camera.y, 2320.0);
    // A direction of 180 is a quarter turn, facing +y.
    EXPECT_DOUBLE_EQ(camera.angle, std::numbers::pi / 2);
    EXPECT_TRUE(camera.has_sector);
    EXPECT_EQ(camera.sector, 1u);
    EXPECT_EQ(camera.eye_height, 165.0);
    EXPECT_EQ(camera.speed, 10.0);
    EXPECT_EQ(camera.tick_time, 0.0);
    EXPECT_EQ(camera.bob_phase, 0);
    EXPECT_EQ(camera.step_start_x, 0.0);
    EXPECT_EQ(camera.step_start_y, 0.0);
}

TEST(InitialCamera, FirstLevelStartFacesNinetyDegrees) {
    Level level = test::row_of_rooms(1);
    level.sectors[0].origin_x = 200;
    level.sectors[0].origin_y = 400;
    level.player_start = level1_player_start;
    const Camera camera = initial_camera(level);
    EXPECT_EQ(camera.x, 500.0);
    EXPECT_EQ(camera.y, 720.0);
    EXPECT_DOUBLE_EQ(camera.angle, std::numbers::pi / 2);
}

TEST(InitialCamera, StartInMissingSectorThrows) {
    Level level = test::row_of_rooms(2);
    // Two rooms have indices 0 and 1, so 2 is the first one past the end.
    level.player_start = PlayerStart{2, 0, 0, 0};
    try {
        initial_camera(level);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Invalid original player start sector");
    }
}

TEST(InitialCamera, SearchTakesTheFirstClearestSampleAndLongestView) {
    // One 1000 x 600 room with a short free-standing wall near its east side that cuts off
    // the view at -20 degrees, so +20 degrees is the one longest view.
    Level level = test::row_of_rooms(1);
    Sector& room = level.sectors[0];
    room.vertices.push_back({900, 0});
    room.vertices.push_back({900, 200});
    // Vertices 4 and 5 are the two just added after the room's own four.
    room.walls.push_back({4, 5, test::plain_wall_type, 0});

    const Camera camera = initial_camera(level);
    // Samples lie every 50 x 30 units; the first to reach 300 from every wall is (300, 300).
    EXPECT_EQ(camera.x, 300.0);
    // With y at 300, the samples from x 300 to 600 are all 300 from the nearest wall. A later
    // equal sample must not replace the first.
    EXPECT_EQ(camera.y, 300.0);
    // From (300, 300) the view at +20 degrees reaches the east wall after about 745. At -20
    // degrees the short wall stops it after about 639, and straight ahead it is 700.
    EXPECT_EQ(camera.angle, 2 * std::numbers::pi / 18.0);
    // The search gives a position but leaves the sector unknown.
    EXPECT_FALSE(camera.has_sector);
    EXPECT_EQ(camera.sector, 0u);
    EXPECT_EQ(camera.eye_height, 165.0);
    EXPECT_EQ(camera.speed, 10.0);
}

struct FailingSearchCase {
    const char* name;
    Level level;
};

Level thin_rooms() {
    // No point can be farther than 0.5 from a wall in the first room, or 1 in the second.
    Level level;
    level.sectors.push_back(test::box_sector(0, 0, 0, 1000, 1));
    level.sectors.push_back(test::box_sector(1, 0, 100, 2, 1000));
    return level;
}

Level flat_polygon() {
    Level level = test::row_of_rooms(1);
    // Three entries but two different vertices, so the outline encloses no area.
    level.sectors[0].polygons[0].vertex_indices = {0, 1, 1};
    return level;
}

Level missing_vertex() {
    Level level = test::row_of_rooms(1);
    // The room has vertices 0 to 3, so 7 does not exist and the outline cannot be used.
    level.sectors[0].polygons[0].vertex_indices = {0, 1, 2, 7};
    return level;
}

TEST(InitialCamera, SearchWithoutAClearSpotThrows) {
    const FailingSearchCase cases[] = {
        {"no sectors", Level{}},
        {"rooms thinner than two units", thin_rooms()},
        {"only a flat polygon", flat_polygon()},
        {"only an outline naming a missing vertex", missing_vertex()},
    };
    for (const FailingSearchCase& c : cases) {
        try {
            initial_camera(c.level);
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()),
                      "No polygon interior safely clear of wall segments found")
                << c.name;
        }
    }
}

} // namespace
} // namespace korvalen
