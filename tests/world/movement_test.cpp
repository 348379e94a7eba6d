/*
 * Tests three layers of movement: sliding a circle along walls, moving the camera for one frame,
 * and stepping it back. A frame turns the camera once and then moves it in steps of 1/18 s; a step
 * cut short by the end of a frame is finished in the next. Position follows the elapsed time,
 * while head bob, eye height and running speed change once per completed step. Callbacks run after
 * each piece of movement, and one of them may correct the result.
 */
#include "world/movement.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <vector>

namespace korvalen {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double step = 1.0 / 18.0;

// A wall along y = 100 from x = -1000 to 1000.
const std::vector<CollisionSegment> wall_ahead{{-1000, 100, 1000, 100}};

double distance(const Camera& a, const Camera& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Everything but the angle keeps its default: position (0, 0) and eye height 165.
Camera facing(double angle) {
    Camera camera;
    camera.angle = angle;
    return camera;
}

// Leaves out both callbacks and, unless segments are given, all collision. The result is the
// number of footsteps in the frame.
int move(Camera& camera, const MovementIntent& intent, double dt, bool stance = false,
         std::optional<std::span<const CollisionSegment>> segments = std::nullopt) {
    return move_camera(camera, intent, dt, MovementParams{}, segments, stance, {}, {});
}

// The wall is 100 away; a radius of 30 and a skin of 0.0001 leave 69.9999. The endpoint row has
// the wall end straight ahead, and its corner stops the circle at the same distance.
TEST(SlideMove, StopsTheSkinAwayFromAWallItRunsInto) {
    const struct {
        const char* name;
        CollisionSegment wall;
        Vec2 displacement;
        Vec2 expected;
    } cases[] = {
        {"north", {-1000, 100, 1000, 100}, {0, 200}, {0, 69.9999}},
        {"south", {1000, -100, -1000, -100}, {0, -200}, {0, -69.9999}},
        {"east", {100, -1000, 100, 1000}, {200, 0}, {69.9999, 0}},
        {"endpoint", {-1000, 100, 0, 100}, {0, 200}, {0, 69.9999}},
    };
    for (const auto& c : cases) {
        const Vec2 end = slide_move(std::span(&c.wall, 1), {0, 0}, c.displacement, {});
        EXPECT_NEAR(end.x, c.expected.x, 1e-9) << c.name;
        EXPECT_NEAR(end.y, c.expected.y, 1e-9) << c.name;
    }
}

TEST(SlideMove, SlidesAlongAWallAtAShallowAngle) {
    // 100 along, 80 towards a wall 50 away: the along part survives the contact.
    const Vec2 end = slide_move(wall_ahead, {0, 50}, {100, 80}, {});
    // From y 50, about 20 of the 80 fit before contact, a quarter of the move. The other 75 along
    // the wall then follow, so x still reaches 100.
    EXPECT_GT(end.y, 69.9999);
    EXPECT_LT(end.y, 70.0);
    EXPECT_NEAR(end.x, 100.0, 1e-6);
    // Moving away from a wall it already touches is not held back.
    const Vec2 away = slide_move(wall_ahead, {0, 69.9999}, {10, -20}, {});
    EXPECT_NEAR(away.x, 10.0, 1e-12);
    EXPECT_NEAR(away.y, 49.9999, 1e-12);
}

TEST(SlideMove, PushesOutOfAnOverlapOnlyAlongTheWall) {
    // Starting 10 units deep in the wall's reach: the approach is cut, the slide remains.
    const Vec2 end = slide_move(wall_ahead, {0, 80}, {50, 10}, {});
    EXPECT_NEAR(end.x, 50.0, 1e-9);
    // The circle is not moved out to 69.9999: an overlap keeps its depth and just cannot get
    // deeper.
    EXPECT_NEAR(end.y, 80.0, 1e-9);
}

TEST(SlideMove, RefusesBadParameters) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        Vec2 start;
        Vec2 displacement;
        // In order the radius, the skin and the number of iterations; empty braces take the
        // defaults.
        SlideParams params;
    } cases[] = {
        {"start not finite", {nan, 0}, {0, 10}, {}},
        {"displacement not finite", {0, 0}, {inf, 10}, {}},
        {"radius zero", {0, 0}, {0, 10}, {0.0, 1e-4, 8}},
        {"radius not finite", {0, 0}, {0, 10}, {inf, 1e-4, 8}},
        {"negative skin", {0, 0}, {0, 10}, {30.0, -1.0, 8}},
        {"no iterations", {0, 0}, {0, 10}, {30.0, 1e-4, 0}},
    };
    for (const auto& c : cases) {
        const Vec2 end = slide_move(wall_ahead, c.start, c.displacement, c.params);
        // A refused move returns its start. NaN does not equal itself, so the row with a NaN start
        // needs the second test.
        EXPECT_TRUE(end == c.start || (std::isnan(end.x) && std::isnan(c.start.x))) << c.name;
    }
}

// Forward and strafe together have length 1.41 and are cut back to 1. A shorter input keeps its
// length, so half forward gives 150.
TEST(MoveCamera, DiagonalMovesAsFastAsStraight) {
    const struct {
        double forward;
        double strafe;
        double expected; // units in one second
    } cases[] = {
        {1, 0, 300}, {0, 1, 300}, {1, 1, 300}, {-1, 1, 300}, {-1, -1, 300}, {0.5, 0, 150},
    };
    for (const auto& c : cases) {
        Camera camera = facing(0.3);
        const Camera start = camera;
        move(camera, {.forward = c.forward, .strafe = c.strafe}, 1.0);
        EXPECT_NEAR(distance(camera, start), c.expected, 1e-9) << c.forward << "," << c.strafe;
    }
}

TEST(MoveCamera, ForwardAndStrafeFollowTheAngle) {
    Camera camera = facing(pi / 2); // looking along +y
    move(camera, {.forward = 1}, step);
    EXPECT_NEAR(camera.x, 0.0, 1e-9);
    EXPECT_NEAR(camera.y, 300.0 * step, 1e-9);
    camera = facing(pi / 2);
    move(camera, {.strafe = 1}, step); // to the right of +y is +x
    EXPECT_NEAR(camera.x, 300.0 * step, 1e-9);
    EXPECT_NEAR(camera.y, 0.0, 1e-9);
}

TEST(MoveCamera, TurnsOnceForTheFrameAndWraps) {
    Camera camera = facing(0.0);
    move(camera, {.turn = 1.0}, 1.0);
    EXPECT_NEAR(camera.angle, 1.5, 1e-12);
    // Mouse movement turns by 0.003 a unit, clockwise for positive values, and is not scaled by
    // time: it counts even in a frame of length 0.
    move(camera, {.mouse_dx = 100.0}, 0.0);
    EXPECT_NEAR(camera.angle, 1.2, 1e-12);
    camera.angle = 3.0;
    move(camera, {.turn = 1.0}, 0.2);
    // 3.0 + 0.3 is past pi, so a full turn is taken off, giving about -2.98.
    EXPECT_NEAR(camera.angle, 3.3 - 2 * pi, 1e-12);
}

TEST(MoveCamera, IntegratesInEighteenthsCarryingTheRemainder) {
    Camera camera = facing(0.0);
    int steps = 0;
    // Counts pieces of movement, so a step split over two frames counts twice.
    const AfterStepCallback count = [&](Vec2, Camera&) { ++steps; };
    move_camera(camera, {.forward = 1, .crouch = true}, 0.1, {}, std::nullopt, false, count, {});
    EXPECT_EQ(steps, 2); // one whole step and the start of the next
    // 0.1 s is 1.8 steps: one whole step and 0.0444 s of the next. The position covers all 0.1 s,
    // but bob and eye height have changed for one step.
    EXPECT_NEAR(camera.tick_time, 0.1 - step, 1e-12);
    EXPECT_NEAR(camera.x, 30.0, 1e-9);
    EXPECT_EQ(camera.bob_phase, 16); // one completed step at walking speed
    EXPECT_EQ(camera.eye_height, 155.0);
    // The partial step ends after the missing 1/90 s, not a whole step later.
    move_camera(camera, {.forward = 1, .crouch = true}, step - camera.tick_time, {}, std::nullopt,
                false, count, {});
    EXPECT_EQ(steps, 3);
    // Exactly 0, so no rounding error is carried into the next step.
    EXPECT_EQ(camera.tick_time, 0.0);
    EXPECT_EQ(camera.bob_phase, 32);
    EXPECT_EQ(camera.eye_height, 145.0);
}

TEST(MoveCamera, StandingStillKeepsTheBobWhateverTheStance) {
    for (const bool stance : {false, true}) {
        Camera camera = facing(0.0);
        camera.bob_phase = 140;
        EXPECT_EQ(move(camera, {.crouch = true}, 1.0, stance), 0);
        EXPECT_EQ(camera.bob_phase, 140);
        // Eighteen steps of 10 would take the eye from 165 to -15; it stops at 100.
        EXPECT_EQ(camera.eye_height, 100.0); // crouching still goes on
    }
}

TEST(MoveCamera, FootstepResetsTheBobByStance) {
    for (const bool stance : {false, true}) {
        Camera camera = facing(0.0);
        camera.bob_phase = 130;
        EXPECT_EQ(move(camera, {.forward = 1}, step, stance), 1);
        // 130 + 16 = 146 sets off a footstep. The bob then restarts at a fixed value for the
        // stance, and the excess is dropped.
        EXPECT_EQ(camera.bob_phase, stance ? 28 : 7);
    }
}

TEST(MoveCamera, RunningDoublesSpeedUntilACrouchSlowsIt) {
    Camera camera = facing(0.0);
    EXPECT_EQ(move(camera, {.forward = 1, .run = true}, 5 * step), 1);
    EXPECT_NEAR(camera.x, 600.0 * 5 * step, 1e-9);
    EXPECT_EQ(camera.bob_phase, 7); // 32 a step: past 143 on the fifth
    // Crouching: the eye sinks 10 a step; below 150 the run slows by 2 a step down to walking.
    move(camera, {.forward = 1, .run = true, .crouch = true}, 3 * step);
    EXPECT_EQ(camera.eye_height, 135.0);
    // The eye goes 155, 145, 135. The first step is still above 150, so only the second and third
    // slow the run, 20 to 18 to 16.
    EXPECT_EQ(camera.speed, 16.0);
    move(camera, {.forward = 1, .run = true, .crouch = true}, 10 * step);
    // Three more steps reach walking speed, and the remaining seven must not go below it.
    EXPECT_EQ(camera.speed, 10.0);
}

TEST(MoveCamera, FrozenTurnsButDoesNotMove) {
    Camera camera = facing(0.0);
    camera.bob_phase = 10;
    // Held for a full second, so the turn of 1.5 shows that time still passes for the angle.
    move(camera, {.forward = 1, .turn = 1, .frozen = true}, 1.0);
    EXPECT_EQ(camera.x, 0.0);
    EXPECT_EQ(camera.y, 0.0);
    EXPECT_EQ(camera.bob_phase, 10);
    EXPECT_NEAR(camera.angle, 1.5, 1e-12);
}

TEST(MoveCamera, RefusesBadFrameTimes) {
    for (const double dt : {-0.1, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()}) {
        Camera camera = facing(0.5);
        EXPECT_EQ(move(camera, {.forward = 1, .turn = 1}, dt), 0);
        // The whole frame is refused, the turn included, so a bad time cannot spoil the angle.
        EXPECT_EQ(camera.angle, 0.5);
        EXPECT_EQ(camera.x, 0.0);
    }
}

TEST(MoveCamera, WalkingIntoAWallStopsTheSkinAway) {
    Camera camera = facing(pi / 2);
    // Freely walking, one second would cover 300.
    move(camera, {.forward = 1}, 1.0, false, std::span(wall_ahead));
    EXPECT_NEAR(camera.y, 69.9999, 1e-9);
    EXPECT_NEAR(camera.x, 0.0, 1e-9);
    // Still pressing on next frame: no creeping closer.
    move(camera, {.forward = 1}, 1.0, false, std::span(wall_ahead));
    EXPECT_NEAR(camera.y, 69.9999, 1e-9);
}

TEST(MoveCamera, CallbackSeesEachStepAndCanCorrectIt) {
    Camera camera = facing(0.0);
    std::vector<double> seen;
    // The corrected camera is where the next step starts: the first step ends at 16.7, the second
    // would reach 33.3 and is held at 20, and the third starts from 20.
    const CameraCallback hold_x_below_20 = [&](const Camera& before, Camera& proposed) {
        seen.push_back(before.x);
        proposed.x = std::min(proposed.x, 20.0);
    };
    move_camera(camera, {.forward = 1}, 3 * step, {}, std::nullopt, false, {}, hold_x_below_20);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], 0.0);
    EXPECT_NEAR(seen[1], 300.0 * step, 1e-9);
    EXPECT_EQ(camera.x, 20.0);
}

TEST(StepBack, MovesTwentyUnitsBackSliding) {
    Camera camera = facing(-pi / 2); // looking along -y, the wall behind at y = 100
    // Twenty back from 50 would end at 70, just 0.0001 past the closest allowed spot, so the wall
    // has to stop it.
    camera.y = 50.0;
    step_back(camera, wall_ahead, {});
    EXPECT_NEAR(camera.y, 69.9999, 1e-9);
    camera = facing(0.0);
    step_back(camera, wall_ahead, {});
    EXPECT_NEAR(camera.x, -20.0, 1e-12);
}

} // namespace
} // namespace korvalen
