/*
 * Table-driven tests of two ways a connection's state word changes: an enemy's step pushing a
 * door, and a card used on a locked connection. The push loop builds a new world for each row,
 * alters the default push where the row asks for it, and compares the state word afterwards. The
 * card loop works on a bare level and checks both the returned result and the first state word.
 */
#include "door_world_fixture.hpp"
#include "world/door_tracking.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace korvalen {
namespace {

using namespace test::door_rooms;
using test::camera_at;
using test::DoorWorld;

// An alerted enemy in room B, 100 in front of the door, stepping 30 towards it.
DoorPush enemy_at_door() {
    DoorPush push;
    push.enemy.hit_points = 10;
    push.enemy.activation = 3;
    push.enemy.state = 1;
    push.enemy.sector = room_b;
    // Enemy coordinates are local to the sector. Room B starts at y 1000, so (500, 100) is world
    // (500, 1100), level with the middle of the doorway.
    push.enemy.x = 500;
    push.enemy.y = 100;
    // 540 points along -y, at the door; the walking-away row uses 180, half a turn from it.
    push.enemy.direction = 540;
    push.step_length = 30.0;
    return push;
}

TEST(ApplyDoorPushes, EnemiesElsewhereOpenUnlockedDoors) {
    const struct {
        const char* name;
        std::uint16_t state;
        std::uint16_t type;
        // Empty where the default push is kept; the loop tests for that, since calling an empty
        // std::function throws.
        std::function<void(DoorPush&)> change;
        Vec2 player;
        // The 320 in the second row is 0x100 | 64: the opening bit plus position 64.
        std::uint16_t expected;
    } cases[] = {
        {"closed door starts opening", 0, door_type, {}, {500, 500}, 0x100},
        {"closing door above 60 reopens at 64", 70, door_type, {}, {500, 500}, 320},
        {"fully open door is left alone", 90, door_type, {}, {500, 500}, 90},
        {"locked door", 0x400, door_type, {}, {500, 500}, 0x400},
        {"door marked 0x0800", 0, 0x1805, {}, {500, 500}, 0},
        {"enemy not alerted",
         0,
         door_type,
         [](DoorPush& p) { p.enemy.activation = 2; },
         {500, 500},
         0},
        {"enemy dying", 0, door_type, [](DoorPush& p) { p.enemy.state = 5; }, {500, 500}, 0},
        {"empty slot",
         0,
         door_type,
         [](DoorPush& p) { p.enemy.hit_points = 0xFFFF; },
         {500, 500},
         0},
        {"no step", 0, door_type, [](DoorPush& p) { p.step_length = 0; }, {500, 500}, 0},
        {"step not a number",
         0,
         door_type,
         [](DoorPush& p) { p.step_length = std::numeric_limits<double>::quiet_NaN(); },
         {500, 500},
         0},
        {"walking away", 0, door_type, [](DoorPush& p) { p.enemy.direction = 180; }, {500, 500}, 0},
        {"too far from the door",
         0,
         door_type,
         [](DoorPush& p) { p.enemy.y = 600; },
         {500, 500},
         0},
        {"sector beyond the level",
         0,
         door_type,
         [](DoorPush& p) { p.enemy.sector = 9; },
         {500, 500},
         0},
        {"player in the enemy's sector", 0, door_type, {}, {200, 1500}, 0},
        {"player nowhere", 0, door_type, {}, {-500, -500}, 0},
    };
    for (const auto& c : cases) {
        DoorWorld world(c.state, c.type);
        DoorPush push = enemy_at_door();
        if (c.change) {
            c.change(push);
        }
        // The camera names room A in every row, so the player's room has to be found from x and y
        // for the last two rows to leave the door shut.
        const Camera camera = camera_at(c.player.x, c.player.y, 0.0, room_a);
        apply_door_pushes(world.mover, std::span(&push, 1), camera);
        EXPECT_EQ(world.state(), c.expected) << c.name;
    }
}

TEST(UnlockDoorWithCard, ChecksConnectionLockAndCard) {
    const struct {
        const char* name;
        std::uint16_t content;
        // The unlocked row passes no card and still expects AlreadyUnlocked, so the lock is looked
        // at before the card.
        std::optional<std::uint16_t> card;
        CardUnlock expected;
        std::uint16_t state_after; // of connection 0
    } cases[] = {
        {"right card", 0x0100, 0x1001, CardUnlock::Unlocked, 0x0003},
        {"other card number", 0x0100, 0x1002, CardUnlock::WrongCard, 0x0403},
        {"not a door card", 0x0100, 0x2001, CardUnlock::WrongCard, 0x0403},
        {"no card", 0x0100, std::nullopt, CardUnlock::NoCard, 0x0403},
        {"unlocked connection", 0x0101, std::nullopt, CardUnlock::AlreadyUnlocked, 0x0403},
        {"no such connection", 0x0105, 0x1001, CardUnlock::NoSuchConnection, 0x0403},
    };
    for (const auto& c : cases) {
        Level level;
        // Entry 0 has the lock bit 0x400 plus low bits 3; unlocking must clear the lock and keep
        // the 3.
        level.connection_states = {0x0403, 0x0000};
        EXPECT_EQ(unlock_door_with_card(level, c.content, c.card), c.expected) << c.name;
        EXPECT_EQ(level.connection_states[0], c.state_after) << c.name;
    }
}

} // namespace
} // namespace korvalen
