/*
 * Checks the plan that plan_overview computes for a top-down map: wall lines, entity squares and
 * an optional camera marker, in window pixels. Nearly all the tests start from the same small box
 * level, so each expected pixel can be worked out by hand from the window size. They cover scaling
 * and centring, colours, the marker, and input that yields nothing to draw. No window or renderer
 * is needed, because the checks read the returned plan alone.
 */
#include "game/overview.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

namespace korvalen {
namespace {

using platform::Color;

// One sector at origin (1000, 2000): a 400 x 200 box with a wall of each class, and one
// entity of each class at its corners.
Level box_level() {
    Sector sector;
    sector.origin_x = 1000;
    sector.origin_y = 2000;
    sector.vertices = {{0, 0}, {400, 0}, {400, 200}, {0, 200}};
    // The first two numbers index the vertices, so the four walls close the ring. The third is the
    // type: its top hex digit differs from wall to wall, and the tests rely on this order when
    // they index plan.walls.
    sector.walls = {{0, 1, 0x0005, 0}, {1, 2, 0x1003, 0}, {2, 3, 0x2001, 0}, {3, 0, 0x3002, 0}};
    sector.entities = {{0, 0x4001, 0, 0}, {1, 0x5002, 0, 0}, {2, 0x1003, 0, 0}};
    Level level;
    level.sectors.push_back(sector);
    return level;
}

TEST(Overview, MarginAndSquaresFollowTheWindow) {
    struct Case {
        int width;
        int height;
        double margin;
        double square;
    };
    // The expected margins fit a tenth of the shorter side, capped at 32: 40 gives 4, 100 gives
    // 10, and 1080 would give 108.
    const std::vector<Case> cases = {
        {50, 40, 4.0, 4.0}, {1920, 1080, 32.0, 6.0}, {100, 300, 10.0, 6.0}};
    for (const Case& c : cases) {
        const OverviewPlan plan = plan_overview(box_level(), nullptr, c.width, c.height);
        EXPECT_DOUBLE_EQ(plan.margin, c.margin) << c.width << "x" << c.height;
        EXPECT_DOUBLE_EQ(plan.square_size, c.square) << c.width << "x" << c.height;
        ASSERT_EQ(plan.entities.size(), 3u);
        EXPECT_FLOAT_EQ(plan.entities[0].rect.w, static_cast<float>(c.square));
        EXPECT_FLOAT_EQ(plan.entities[0].rect.h, static_cast<float>(c.square));
    }
}

TEST(Overview, LevelIsFittedCentredWithYUp) {
    // 1920 x 1080: scale min(1016 / 200, 1856 / 400) = 4.64, the level 1856 x 928 wide.
    const OverviewPlan plan = plan_overview(box_level(), nullptr, 1920, 1080);
    ASSERT_EQ(plan.walls.size(), 4u);
    const OverviewLine& bottom = plan.walls[0]; // (1000, 2000) to (1400, 2000)
    EXPECT_FLOAT_EQ(bottom.from.x, 32.0f);
    // The height leaves 1080 - 928 = 152 pixels over, 76 above and 76 below, so the lowest wall
    // lies at 1080 - 76.
    EXPECT_FLOAT_EQ(bottom.from.y, 1004.0f);
    EXPECT_FLOAT_EQ(bottom.to.x, 1888.0f);
    EXPECT_FLOAT_EQ(plan.walls[2].from.y, 76.0f); // y 2200 is at the top
    // The entity square is centred on its vertex.
    EXPECT_FLOAT_EQ(plan.entities[0].rect.x, 29.0f);
    // Half of the 6-pixel square is taken off the vertex at (32, 1004).
    EXPECT_FLOAT_EQ(plan.entities[0].rect.y, 1001.0f);
}

TEST(Overview, ColoursByTypeClass) {
    const OverviewPlan plan = plan_overview(box_level(), nullptr, 640, 480);
    ASSERT_EQ(plan.walls.size(), 4u);
    EXPECT_EQ(plan.walls[0].color, (Color{170, 170, 170, 255}));
    EXPECT_EQ(plan.walls[1].color, (Color{70, 140, 255, 255}));
    EXPECT_EQ(plan.walls[2].color, (Color{255, 220, 60, 255}));
    EXPECT_EQ(plan.walls[3].color, (Color{255, 100, 190, 255}));
    // Type classes without a colour of their own fall back to white, whatever the lower digits
    // are.
    EXPECT_EQ(overview_wall_color(0x4000), (Color{255, 255, 255, 255}));
    EXPECT_EQ(overview_wall_color(0xF123), (Color{255, 255, 255, 255}));
    ASSERT_EQ(plan.entities.size(), 3u);
    EXPECT_EQ(plan.entities[0].color, (Color{255, 70, 70, 255}));
    EXPECT_EQ(plan.entities[1].color, (Color{70, 230, 100, 255}));
    // Type 0x1003 is blue as a wall but white as an entity: the two kinds are coloured separately.
    EXPECT_EQ(plan.entities[2].color, (Color{255, 255, 255, 255}));
}

TEST(Overview, CameraMarkerOnlyWithACamera) {
    EXPECT_FALSE(plan_overview(box_level(), nullptr, 640, 480).marker);

    Camera camera;
    // The middle of the box, which centring puts at the window's middle, (320, 240), at whatever
    // scale.
    camera.x = 1200;
    camera.y = 2100;
    camera.angle = std::numbers::pi / 2; // towards +y, which is up on the screen
    const OverviewPlan plan = plan_overview(box_level(), &camera, 640, 480);
    ASSERT_TRUE(plan.marker);
    const platform::FPoint centre = plan.marker->heading.from;
    EXPECT_FLOAT_EQ(centre.x, 320.0f);
    EXPECT_FLOAT_EQ(centre.y, 240.0f);
    EXPECT_NEAR(plan.marker->heading.to.x, 320.0f, 1e-4);
    // The heading line runs 20 pixels up from the centre. The outline has its tip 10 pixels ahead
    // and its rear corners 5 behind and 5 to either side; its fourth point repeats the first to
    // close it.
    EXPECT_NEAR(plan.marker->heading.to.y, 220.0f, 1e-4);
    EXPECT_NEAR(plan.marker->outline[0].y, 230.0f, 1e-4);
    EXPECT_NEAR(plan.marker->outline[1].x, 325.0f, 1e-4);
    EXPECT_NEAR(plan.marker->outline[1].y, 245.0f, 1e-4);
    EXPECT_NEAR(plan.marker->outline[2].x, 315.0f, 1e-4);
    EXPECT_EQ(plan.marker->outline[3], plan.marker->outline[0]);
    EXPECT_EQ(plan.marker->heading.color, (Color{255, 255, 255, 255}));
}

TEST(Overview, NothingToDrawWithoutVerticesOrArea) {
    Level empty;
    // Two sectors exist but hold no vertices, so there are no bounds to fit.
    empty.sectors.resize(2);
    const OverviewPlan none = plan_overview(empty, nullptr, 640, 480);
    EXPECT_TRUE(none.walls.empty());
    EXPECT_TRUE(none.entities.empty());
    const OverviewPlan no_area = plan_overview(box_level(), nullptr, 0, 480);
    EXPECT_TRUE(no_area.walls.empty());
    EXPECT_FALSE(no_area.marker);
}

TEST(Overview, WallsWithAMissingVertexAreLeftOut) {
    Level level = box_level();
    // Vertex 2 exists but 9 does not, as the box has indices 0 to 3: one missing end is enough to
    // drop a wall.
    level.sectors[0].walls.push_back({2, 9, 0x0001, 0});
    level.sectors[0].entities.push_back({7, 0x4000, 0, 0});
    const OverviewPlan plan = plan_overview(level, nullptr, 640, 480);
    EXPECT_EQ(plan.walls.size(), 4u);
    EXPECT_EQ(plan.entities.size(), 3u);
}

} // namespace
} // namespace korvalen
