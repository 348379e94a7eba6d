/*
 * Tests how a camera step is judged against the doors and sector borders of the three-room world.
 * The camera is placed at the end of its step and the start is passed separately; tracking then
 * may move the camera, change its sector and write the door's state word. The frame test adds the
 * mover's clock, because tracking and door motion change the same word in turn. The last test asks
 * the related question, whether a path meets a closed door, without a camera.
 */
#include "door_world_fixture.hpp"
#include "world/connection_states.hpp"
#include "world/door_tracking.hpp"

#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace korvalen {
namespace {

using namespace test::door_rooms;
using test::camera_at;
using test::DoorWorld;

constexpr double north = std::numbers::pi / 2; // facing +y, into the door from room A
// Looks along the door wall instead of into it, so a closed door in reach is not opened.
constexpr double east = 0.0;

struct DoorCase {
    const char* name;
    std::uint16_t state;
    std::uint16_t type;
    double angle;
    Vec2 before;
    Vec2 now;
    // Expected return value, true just for the door that is faced and carries the lock bit 0x400.
    bool locked;
    // A door the camera stands in or passes is set to 0x140, opening at position 64, whether it
    // was at 61 or 70. At 60 it still blocks and its word stays as it was.
    std::uint16_t state_after;
    // The door lies on y = 1000, so being held 180 away gives y 820 and 182 away gives y 818, even
    // when the step ended nearer.
    Vec2 position_after;
    std::uint32_t sector_after;
};

TEST(TrackSectorAndDoors, DoorsOpenHoldAndLetThrough) {
    const DoorCase cases[] = {
        {"closed door faced starts opening, camera held at 180",
         0,
         door_type,
         north,
         {500, 880},
         {500, 900},
         false,
         0x100,
         {500, 820},
         room_a},
        {"held 180 away drifts 10 towards the doorway middle",
         0x100,
         door_type,
         north,
         {450, 880},
         {450, 900},
         false,
         0x100,
         {460, 820},
         room_a},
        {"closed door seen from the side stays shut",
         0,
         door_type,
         east,
         {500, 880},
         {500, 900},
         false,
         0,
         {500, 900},
         room_a},
        {"locked door faced is reported and stays locked",
         0x400,
         door_type,
         north,
         {500, 880},
         {500, 900},
         true,
         0x400,
         {500, 900},
         room_a},
        {"a door marked 0x0800 does not open when walked into",
         0,
         0x1805,
         north,
         {500, 880},
         {500, 900},
         false,
         0,
         {500, 900},
         room_a},
        {"closed door met from afar holds the camera at 182",
         0,
         door_type,
         east,
         {500, 790},
         {500, 850},
         false,
         0,
         {500, 818},
         room_a},
        {"opening door at position 60 still blocks",
         0x100 | 60,
         door_type,
         north,
         {500, 990},
         {500, 1010},
         false,
         0x100 | 60,
         {500, 990},
         room_a},
        {"door past 60 lets the camera into the next sector",
         0x100 | 61,
         door_type,
         north,
         {500, 990},
         {500, 1010},
         false,
         0x140,
         {500, 1010},
         room_b},
        {"open doorway funnels the camera to its middle",
         0x100 | 70,
         door_type,
         east,
         {430, 950},
         {430, 950},
         false,
         0x140,
         {482, 950},
         room_a},
    };
    for (const DoorCase& c : cases) {
        DoorWorld world(c.state, c.type);
        // Every row starts in room A, so room B in the result can come only from crossing the
        // doorway.
        Camera camera = camera_at(c.now.x, c.now.y, c.angle, room_a);
        EXPECT_EQ(track_sector_and_doors(world.mover, c.before, camera), c.locked) << c.name;
        EXPECT_EQ(world.state(), c.state_after) << c.name;
        EXPECT_NEAR(camera.x, c.position_after.x, 1e-9) << c.name;
        EXPECT_NEAR(camera.y, c.position_after.y, 1e-9) << c.name;
        EXPECT_EQ(camera.sector, c.sector_after) << c.name;
    }
}

TEST(TrackSectorAndDoors, StandingInTheDoorwayKeepsItOpen) {
    DoorWorld world(0x100 | 70);
    Camera camera = camera_at(500, 990, north, room_a);
    std::uint64_t now = 0;
    // The first running call after the start resets the clock to 1, so the loop's first frame
    // measures just its own 100 ms.
    world.mover.set_running(true, now);
    const auto frame = [&] {
        now += 100'000'000; // 16 ticks
        world.mover.set_running(true, now);
        // Tracking comes before the doors advance, so each frame moves the door on from the state
        // that tracking left. The reset at the end keeps these ticks from being counted again in
        // the next frame.
        track_sector_and_doors(world.mover, {camera.x, camera.y}, camera);
        world.mover.advance_doors(now);
        world.mover.advance_and_reset(now);
    };
    for (int i = 0; i < 100; ++i) {
        frame();
        ASSERT_FALSE(door_blocks_movement(world.state())) << "frame " << i;
    }
    camera.x = 500;
    camera.y = 500;
    // Thirty frames are three seconds, enough for the door to run up to 90 and back down to 0.
    for (int i = 0; i < 30; ++i) {
        frame();
    }
    EXPECT_EQ(world.state(), 0); // let go, it opened fully and closed again
}

TEST(TrackSectorAndDoors, SectorChangesOnlyFromFrontToBack) {
    const struct {
        const char* name;
        std::uint32_t sector;
        Vec2 before;
        Vec2 now;
        std::uint32_t sector_after;
        Vec2 position_after;
    } cases[] = {
        {"through the archway into C", room_a, {990, 500}, {1010, 500}, room_c, {1010, 500}},
        {"back side of the archway", room_a, {1010, 500}, {990, 500}, room_a, {990, 500}},
        {"inside A", room_a, {200, 200}, {250, 300}, room_a, {250, 300}},
        {"from C through the archway into a closed door",
         room_c,
         {1100, 700},
         {300, 1100},
         room_c,
         {1100, 700}},
    };
    // The last row crosses x = 1000 at (1000, 750), enters room A, and reaches y = 1000 at x 500,
    // inside the closed doorway. The whole step is undone, so position and sector both return to
    // their start in C instead of stopping at the archway.
    for (const auto& c : cases) {
        DoorWorld world;
        Camera camera = camera_at(c.now.x, c.now.y, east, c.sector);
        EXPECT_FALSE(track_sector_and_doors(world.mover, c.before, camera)) << c.name;
        EXPECT_EQ(camera.sector, c.sector_after) << c.name;
        EXPECT_EQ(camera.x, c.position_after.x) << c.name;
        EXPECT_EQ(camera.y, c.position_after.y) << c.name;
    }
}

TEST(TrackSectorAndDoors, FindsAMissingSectorOrGivesUp) {
    DoorWorld world;
    Camera camera = camera_at(300, 300, east, 0);
    // The helper marks the sector as known, so the flag has to be cleared to make tracking search
    // for it.
    camera.has_sector = false;
    track_sector_and_doors(world.mover, {300, 300}, camera);
    EXPECT_TRUE(camera.has_sector);
    EXPECT_EQ(camera.sector, room_a);

    camera.has_sector = false;
    // The camera was placed inside room A, but the step starts outside all rooms. No sector is
    // found, which shows that the search goes by the start of the step.
    EXPECT_FALSE(track_sector_and_doors(world.mover, {-500, -500}, camera));
    EXPECT_FALSE(camera.has_sector);

    camera = camera_at(500, 900, north, room_a);
    // With a finite x this is the step that opens the door in the first table, so a state of 0
    // shows that the bad position was refused.
    camera.x = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(track_sector_and_doors(world.mover, {500, 880}, camera));
    EXPECT_EQ(world.state(), 0);
}

TEST(MovementMeetsClosedDoor, FollowsTheMovementThroughSectors) {
    DoorWorld world;
    const auto meets = [&](std::uint32_t sector, Vec2 from, Vec2 to) {
        return movement_meets_closed_door(world.level, world.doors, sector, from, to, 0.0);
    };
    EXPECT_TRUE(meets(room_a, {500, 900}, {500, 1100}));
    EXPECT_FALSE(meets(room_a, {500, 900}, {500, 990}));  // ends before the door
    EXPECT_FALSE(meets(room_a, {200, 900}, {200, 1100})); // beside the doorway
    EXPECT_TRUE(meets(room_c, {1100, 700}, {300, 1100})); // via the archway
    // The door list was built while the door was shut and is not rebuilt; the check reads the
    // current state word. 61 is the first position that lets movement through.
    world.state() = 0x100 | 61;
    EXPECT_FALSE(meets(room_a, {500, 900}, {500, 1100}));
}

} // namespace
} // namespace korvalen
