/*
 * Checks the text of the world summary character by character: the camera line, the counts and
 * banks, and the entity list. Numbers are chosen so that default stream precision, hex padding and
 * values beyond 16 bits show in the output.
 */
#include "world/world_summary.hpp"
#include "world_fixtures.hpp"

#include <gtest/gtest.h>
#include <numbers>

namespace korvalen {
namespace {

TEST(WorldSummary, CameraLineInDefaultStreamFormat) {
    Camera camera;
    camera.x = 1300;
    camera.y = 2320.25;
    // Default streams print six significant digits, so this comes out as 1.5708, while 2320.25
    // just fits.
    camera.angle = std::numbers::pi / 2;
    EXPECT_EQ(initial_camera_line(camera),
              "Initial camera: x=1300 y=2320.25 z=128 angle=1.5708 rad (0 = +X; positive = "
              "towards +Y)\n");
}

TEST(WorldSummary, DoorBankAndSizeLines) {
    Level level = test::row_of_rooms(3);
    level.pal_bank = 1;
    level.dalle_bank = 2;
    level.objet_bank = 3;
    level.mons_bank = 11;
    // Makes four polygons in all. The two entries in its last member must not add to any count.
    level.sectors[1].polygons.push_back({{0, 1, 2}, 0, {{0, 5, 5}, {0, 6, 6}}});
    level.sectors[2].entities.push_back({0, 0, 0, 0});

    EXPECT_EQ(door_count_line(2), "Verified doors (initially closed): 2\n");
    EXPECT_EQ(level_bank_lines(level, 30),
              "GAME.LAB: 30 levels\nLevel 1 banks: PAL=1 DALLE=2 OBJET=3 MONS=11\n");
    // Three rooms of four walls give 12, and two connections join them.
    EXPECT_EQ(level_size_lines(level),
              "Sectors: 3 | Walls: 12 | Entities A: 1\nPolygons B: 4 | Connections: 2\n");
}

TEST(WorldSummary, EntityLinesWithWorldPositions) {
    Level level = test::row_of_rooms(2);
    level.sectors[0].entities = {{2, 0x00A3, 7, 65535}, {0, 0x4101, 0, 1}};
    // Vertex 3 of the room is at (1000, 0), so the entity there is at 65535 + 1000 = 66535. In 16
    // bits the sum would wrap to 999.
    level.sectors[1].origin_x = 65535; // world x no longer fits 16 bits
    level.sectors[1].entities = {{3, 0xF00F, 1, 2}, {8, 0x0001, 0, 0}}; // vertex 8 is missing
    // Four entities give three lines, because the one without a vertex is left out.
    EXPECT_EQ(entity_lines(level), "  sector=0 type=0x00a3 x=1000 y=600 param1=7 param2=65535\n"
                                   "  sector=0 type=0x4101 x=0 y=0 param1=0 param2=1\n"
                                   "  sector=1 type=0xf00f x=66535 y=0 param1=1 param2=2\n");
}

} // namespace
} // namespace korvalen
