/*
 * Checks where move_actor ends a step towards a door on the line y = 1000, given the door's state
 * word and the player_rules flag. Without a door or sector to apply, only the slide along the
 * solid segments is left.
 */
#include "door_world_fixture.hpp"
#include "world/actor_movement.hpp"

#include <gtest/gtest.h>

namespace korvalen {
namespace {

using namespace test::door_rooms;
using test::DoorWorld;

TEST(MoveActor, ClosedDoorsHoldEnemiesBack) {
    const struct {
        const char* name;
        std::uint16_t state;
        bool player_rules;
        Vec2 displacement;
        // The start is y = 850 and the full step would end at 1050. 918 is 1000 - 82, and 820 is
        // 1000 - 180, so there the actor ends up behind its start. 969.9999 is where the slide
        // stops, 30.0001 short of the line.
        Vec2 expected;
    } cases[] = {
        {"closed door keeps it 82 away", 0, false, {0, 200}, {500, 918}},
        {"player rules: closed door only stops the slide", 0, true, {0, 200}, {500, 969.9999}},
        {"player rules: moving door keeps it at 180", 0x100 | 10, true, {0, 200}, {500, 820}},
        {"open door lets it through", 0x100 | 61, false, {0, 200}, {500, 1050}},
        {"not towards the door", 0, false, {100, 0}, {600, 850}},
    };
    for (const auto& c : cases) {
        DoorWorld world(c.state);
        const Vec2 end = move_actor(world.level, world.doors, world.mover.solid_segments(), room_a,
                                    {500, 850}, c.displacement, c.player_rules);
        EXPECT_NEAR(end.x, c.expected.x, 1e-9) << c.name;
        EXPECT_NEAR(end.y, c.expected.y, 1e-9) << c.name;
    }
}

TEST(MoveActor, WithoutDoorsOrSectorItOnlySlides) {
    DoorWorld world;
    const auto segments = world.mover.solid_segments();
    const Vec2 no_doors =
        move_actor(world.level, {}, segments, room_a, {500, 850}, {0, 200}, false);
    // The solid segments still include the door's, so the slide stops here and not at 1050.
    EXPECT_NEAR(no_doors.y, 969.9999, 1e-9);
    const Vec2 no_sector =
        move_actor(world.level, world.doors, segments, 7, {500, 850}, {0, 200}, false);
    EXPECT_NEAR(no_sector.y, 969.9999, 1e-9);
}

} // namespace
} // namespace korvalen
