/*
 * These tests follow the geometry from camera to wall hit: a view is made from the camera, each
 * column gets a ray, level walls and door leaves become camera-relative segments, and the ray
 * caster picks the nearest one. The early tests check each step's numbers. The later ones feed
 * hand-made segments to cast_ray to place hits exactly on ends, ties and tolerances. The last
 * joins all steps on a level whose door state changes between casts.
 */
#include "render/render_scene.hpp"
#include "render/world_view.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <vector>

namespace korvalen {
namespace {

using render_test::camera_at;

// The distance cast_ray reports when the ray meets nothing.
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(WorldView, FieldOfViewFocalAndEyeWithBob) {
    const WorldView v = make_world_view(camera_at(10, 20, 90), 320, 150, 0);
    // The view is 70 degrees wide, so half of it is 35. The last argument, 0, sets no reference
    // width.
    EXPECT_DOUBLE_EQ(v.tan_half, std::tan(35.0 * std::numbers::pi / 180.0));
    EXPECT_DOUBLE_EQ(v.focal, 160.0 / v.tan_half);
    // The cosine of a rounded right angle is a tiny number and not exactly 0.
    EXPECT_NEAR(v.cos_a, 0.0, 1e-15);
    EXPECT_EQ(v.sin_a, 1.0);
    EXPECT_EQ(v.wall_height, 256.0);
    // Wider than the reference widens the view, keeping the focal length.
    const WorldView wide = make_world_view(camera_at(0, 0, 0), 640, 150, 320);
    // At 640 columns against a reference of 320 both the half width and its tangent double, so
    // their quotient, the focal length, stays the same.
    EXPECT_DOUBLE_EQ(wide.tan_half, 2 * v.tan_half);
    EXPECT_DOUBLE_EQ(wide.focal, v.focal);

    // The pairs 15/16, 79/80 and 127/128 sit on either side of a step in the bob, while 64 and 79
    // show that it is flat between steps. From 128 on the lift is 0 again.
    const int phases[] = {0, 15, 16, 40, 64, 79, 80, 127, 128, 143};
    const double bob[] = {0, 0, 5, 8, 10, 10, 9, 5, 0, 0};
    for (std::size_t i = 0; i < std::size(phases); ++i) {
        const WorldView b = make_world_view(camera_at(0, 0, 0, 100, phases[i]), 320, 150, 320);
        EXPECT_EQ(b.eye_z, 100 + bob[i]) << "phase " << phases[i];
    }
}

TEST(WorldView, ColumnRaysHaveForwardOneAndSpreadToTheRight) {
    const WorldView v = make_world_view(camera_at(0, 0, 0), 4, 3, 0);
    // Facing +x, the right is -y.
    const double d0 = (0.5 * 2 / 4 - 1) * v.tan_half;
    EXPECT_EQ(column_ray(v, 0).x, 1.0);
    EXPECT_EQ(column_ray(v, 0).y, -d0);
    EXPECT_LT(column_ray(v, 3).y, 0.0);
    // Columns 1 and 2 lie at -0.25 and 0.25 of the half width, so their rays mirror each other.
    EXPECT_EQ(column_ray(v, 1).y, -column_ray(v, 2).y);
}

Level one_sector(std::vector<Point16> vertices, std::vector<Wall> walls) {
    Level level;
    Sector s;
    s.vertices = std::move(vertices);
    s.walls = std::move(walls);
    level.sectors.push_back(s);
    return level;
}

TEST(WallSegments, DoorWallsAreLeftOutOtherClassesKept) {
    const Level level = one_sector({{0, 0}, {0, 100}, {100, 100}, {100, 0}}, {{0, 1, 0x1234, 0},
                                                                              {1, 2, 0x0234, 0},
                                                                              {2, 3, 0x2234, 0},
                                                                              {3, 0, 0x4001, 0},
                                                                              {3, 9, 0x0001, 0}});
    // Class 1 walls are dropped here because door leaves are built separately. The rest keep their
    // order, which matters since equal hits are settled by list order.
    const WallSegments s = build_wall_segments(level, {50, 50}, {});
    ASSERT_EQ(s.walls.size(), 3u); // the wall naming a missing vertex is gone too
    EXPECT_EQ(s.walls[0].type, 0x0234);
    EXPECT_EQ(s.walls[1].type, 0x2234);
    EXPECT_EQ(s.walls[2].type, 0x4001);
    EXPECT_EQ(s.walls[0].rel_x, -50);
    EXPECT_EQ(s.walls[0].rel_y, 50);
    EXPECT_EQ(s.walls[0].dx, 100);
    EXPECT_EQ(s.walls[0].dy, 0);
    // The cross product is rel_x * dy - rel_y * dx, here -5000, and a negative value means the
    // camera is on the inside. From y 150 it is +5000, and on the line itself it is 0, which does
    // not count as facing.
    EXPECT_EQ(s.walls[0].cross, -50 * 0 - 50 * 100);
    EXPECT_TRUE(s.walls[0].faces_camera); // walked clockwise: the inside is on the right
    EXPECT_FALSE(build_wall_segments(level, {50, 150}, {}).walls[0].faces_camera);
    EXPECT_FALSE(build_wall_segments(level, {50, 100}, {}).walls[0].faces_camera); // on the line
}

TEST(WallSegments, DoorFacesAreOneSidedAndFollowTheLeaf) {
    Level level = render_test::showroom_level();
    const std::vector<Door> doors = build_doors(level);
    ASSERT_EQ(doors.size(), 1u);
    // From the hall only the side room's leaf faces the camera, and the other way round.
    for (const Vec2 camera : {Vec2{3500, 2100}, Vec2{4500, 2100}}) {
        const WallSegments s = build_wall_segments(level, camera, doors);
        ASSERT_EQ(s.door_faces.size(), 1u);
        EXPECT_TRUE(s.door_faces[0].faces_camera);
        // The leaf keeps only the low byte of the door's type, so its class becomes 0 and it is
        // drawn like a plain textured wall.
        EXPECT_EQ(s.door_faces[0].type, render_test::showroom_door_type & 0xFF);
        EXPECT_EQ(s.door_faces[0].u_scale, 1.0);
    }
    // The low part of the state runs to 60 for fully open. At 30 half of the 250 unit leaf is
    // left, 125, and the texture repeat shrinks with it. The doors list is not rebuilt, because
    // the state is read from the level.
    level.connection_states[0] = 0x100 | 30;
    const WallSegments half = build_wall_segments(level, {3500, 2100}, doors);
    ASSERT_EQ(half.door_faces.size(), 1u);
    EXPECT_EQ(half.door_faces[0].u_scale, 0.5);
    // The sign of dy depends on which side's leaf is seen, so only the length is compared.
    EXPECT_EQ(std::abs(half.door_faces[0].dy), 125);
    level.connection_states[0] = 0x100 | 60;
    // A fully open door has no leaf at all, rather than one of zero length.
    EXPECT_TRUE(build_wall_segments(level, {3500, 2100}, doors).door_faces.empty());
}

WallSegment segment(double rel_x, double rel_y, double dx, double dy, bool faces = true,
                    std::uint16_t type = 1) {
    // Facing is set by the caller and not worked out from cross, so a test can choose it freely.
    // Whoever moves a segment afterwards must compute cross again.
    WallSegment s;
    s.rel_x = rel_x;
    s.rel_y = rel_y;
    s.dx = dx;
    s.dy = dy;
    s.cross = rel_x * dy - rel_y * dx;
    s.type = type;
    s.faces_camera = faces;
    return s;
}

// A wall across the +x axis at x = 10, given directly so that u can be placed exactly.
WallSegment wall_at_10(double rel_y, double dy, bool faces, std::uint16_t type = 1) {
    // With dx at 0 the distance is rel_x, and u depends on rel_y and dy alone.
    return segment(10, rel_y, 0, dy, faces, type);
}

TEST(CastRay, EndsOfTheSegmentAndItsTolerances) {
    // The ends accept an overshoot of about 1e-9 in u, so that a ray through a corner does not
    // slip between two walls. The accepted u is then pulled back to 0 or 1. For a miss only the
    // distance is compared.
    struct Case {
        const char* name;
        WallSegment wall;
        double distance;
        double u;
    };
    // The ray is +x from the origin, so u = -rel_y / dy.
    const Case cases[] = {
        {"middle", wall_at_10(-1, 2, true), 10, 0.5},
        {"u just below 0 counts as 0", wall_at_10(5e-10, 1, true), 10, 0.0},
        {"u of 1.000000002 misses", wall_at_10(-1.000000002, 1, true), inf, 0.0},
        {"u of 1.0000000005 counts as 1", wall_at_10(-1.0000000005, 1, true), 10, 1.0},
        {"behind the camera", segment(-10, -1, 0, 2), inf, 0.0},
        {"too close", segment(1e-7, -1, 0, 2), inf, 0.0},
        {"parallel", segment(0, 5, 10, 0), inf, 0.0},
        {"seen from behind still hits", wall_at_10(-1, 2, false), 10, 0.5},
    };
    for (const Case& c : cases) {
        const std::vector<WallSegment> walls{c.wall};
        const WallHit hit = cast_ray(walls, {}, nullptr, {0, 0}, {1, 0});
        EXPECT_EQ(hit.distance, c.distance) << c.name;
        if (std::isfinite(c.distance)) {
            EXPECT_EQ(hit.u, c.u) << c.name;
            EXPECT_EQ(hit.type, 1) << c.name;
            EXPECT_EQ(hit.u_scale, 1.0) << c.name;
        }
    }
}

TEST(CastRay, TiesGoToTheWallFacingTheCamera) {
    // Two walls meeting at (10, 0); the ray runs exactly through the shared endpoint.
    const WallSegment back = wall_at_10(-5, 5, false, 1); // ends at (10, 0)
    const WallSegment front = wall_at_10(0, 5, true, 2);  // starts there
    const std::vector<WallSegment> back_first{back, front};
    const std::vector<WallSegment> front_first{front, back};
    // Both orders are tried, so the result must come from the facing side and not from list
    // position.
    EXPECT_EQ(cast_ray(back_first, {}, nullptr, {0, 0}, {1, 0}).type, 2);
    EXPECT_EQ(cast_ray(front_first, {}, nullptr, {0, 0}, {1, 0}).type, 2);
    // Within 1e-9 relative counts as the same distance; beyond it the nearer wall wins.
    WallSegment far_front = front;
    // At distance 10 the tolerance is 10 * 1e-9 = 1e-8. An extra 9e-9 is still a tie, which the
    // facing wall wins; 2e-8 is not.
    far_front.rel_x = 10 + 9e-9;
    far_front.cross = far_front.rel_x * far_front.dy;
    EXPECT_EQ(cast_ray(std::vector{back, far_front}, {}, nullptr, {0, 0}, {1, 0}).type, 2);
    far_front.rel_x = 10 + 2e-8;
    far_front.cross = far_front.rel_x * far_front.dy;
    EXPECT_EQ(cast_ray(std::vector{back, far_front}, {}, nullptr, {0, 0}, {1, 0}).type, 1);
    // Two facing walls at the same distance: the first in list order stays.
    const WallSegment other_front = wall_at_10(-5, 10, true, 3);
    // Facing gives no preference between these two, so only list order is left to decide.
    EXPECT_EQ(cast_ray(std::vector{front, other_front}, {}, nullptr, {0, 0}, {1, 0}).type, 2);
}

TEST(CastRay, DoorFacesMustBeStrictlyNearer) {
    const std::vector<WallSegment> walls{wall_at_10(-5, 10, true, 1)};
    WallSegment door = wall_at_10(-5, 10, true, 7);
    door.u_scale = 0.25;
    // At the same distance of 10 the wall stays, although both face the camera.
    EXPECT_EQ(cast_ray(walls, std::vector{door}, nullptr, {0, 0}, {1, 0}).type, 1);
    door.rel_x = 9.99;
    // dx is 0, so the cross product reduces to this one term.
    door.cross = door.rel_x * door.dy;
    const WallHit hit = cast_ray(walls, std::vector{door}, nullptr, {0, 0}, {1, 0});
    EXPECT_EQ(hit.type, 7);
    EXPECT_EQ(hit.u_scale, 0.25);
    EXPECT_EQ(hit.distance, 9.99);
    // Only a door, nothing else.
    EXPECT_EQ(cast_ray({}, std::vector{door}, nullptr, {0, 0}, {1, 0}).type, 7);
    EXPECT_EQ(cast_ray({}, {}, nullptr, {0, 0}, {1, 0}).distance, inf);
}

TEST(CastRay, DoorSeenFromBehindShowsTheWallBehindIt) {
    Level level = render_test::showroom_level();
    const std::vector<Door> doors = build_doors(level);
    // Segments are built anew at each call, so a changed connection state takes effect on the next
    // cast.
    const auto east_from_hall = [&](double y) {
        const WallSegments s = build_wall_segments(level, {3500, y}, doors);
        return cast_ray(s.walls, s.door_faces, nullptr, {3500, y}, {1, 0});
    };
    const std::uint16_t leaf = render_test::showroom_door_type & 0xFF;
    EXPECT_EQ(east_from_hall(2050).distance, 500);
    EXPECT_EQ(east_from_hall(2050).type, leaf);
    // Half open: the side room's leaf still covers y 2125..2250; below it the hall's own leaf
    // is seen from behind and the side room's far wall shows.
    level.connection_states[0] = 0x100 | 30;
    EXPECT_EQ(east_from_hall(2200).distance, 500);
    EXPECT_EQ(east_from_hall(2200).type, leaf);
    EXPECT_EQ(east_from_hall(2050).distance, 2000);
    // State 90 without the 0x100 bit leaves y 2200 uncovered, where the half-open leaf stood
    // before.
    level.connection_states[0] = 90;
    EXPECT_EQ(east_from_hall(2200).distance, 2000);
}

} // namespace
} // namespace korvalen
