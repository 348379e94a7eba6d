/*
 * Tests the way from level data to doors: two walls on one connection become a door, a state word
 * decides how much of the doorway its leaf still blocks, and a door is looked up by its
 * connection. A door holds an index into the level's state words, so a door built while shut
 * follows later changes to its word. The pairing cases each change a valid two-room level and
 * count the doors that are left.
 */
#include "world/doors.hpp"
#include "world_fixtures.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace korvalen {
namespace {

using test::East;
using test::North;
using test::West;

// Rooms 0 and 1 share the wall x = 1000 as connection 0 (door type 0x1005).
Level two_rooms() {
    return test::row_of_rooms(2);
}

TEST(BuildDoors, PairsOppositeWallsOfOneConnection) {
    // The level is a temporary that is gone after this statement, so the doors must not refer back
    // to it.
    const std::vector<Door> doors = build_doors(two_rooms());
    ASSERT_EQ(doors.size(), 1u);
    EXPECT_EQ(doors[0].state_index, 0u);
    // The two sides cover the same stretch in opposite directions, y 600 to 0 and 0 to 600,
    // because each wall keeps its own room on the right. 0x05 is the low byte of wall type 0x1005.
    EXPECT_EQ(doors[0].side_a, (DoorSide{1000, 600, 1000, 0, 0x05, 1.0}));
    EXPECT_EQ(doors[0].side_b, (DoorSide{1000, 0, 1000, 600, 0x05, 1.0}));
}

struct PairingCase {
    const char* name;
    std::function<void(Level&)> change;
    std::size_t doors;
};

TEST(BuildDoors, PairingRules) {
    const PairingCase cases[] = {
        {"closed and locked", [](Level& l) { l.connection_states[0] = 0x400; }, 1},
        {"already opening", [](Level& l) { l.connection_states[0] = 0x100; }, 0},
        {"already open", [](Level& l) { l.connection_states[0] = 90; }, 0},
        {"locked and ajar", [](Level& l) { l.connection_states[0] = 0x401; }, 0},
        {"other state bits", [](Level& l) { l.connection_states[0] = 0x200; }, 0},
        {"link beyond the states", [](Level& l) { l.connection_states.clear(); }, 0},
        {"one side not a door wall", [](Level& l) { l.sectors[1].walls[West].type = 0x2005; }, 0},
        {"highest door wall type",
         [](Level& l) {
             l.sectors[0].walls[East].type = 0x1FFF;
             l.sectors[1].walls[West].type = 0x1FFF;
         },
         1},
        {"both sides in one sector",
         [](Level& l) {
             // Room 0's west wall becomes its east wall run backwards, on the same link.
             Sector& s = l.sectors[0];
             s.walls[West] = {3, 2, 0x1005, 0};
             // Without this the connection would have three door walls, and the row would fail by
             // that rule instead of the one it tests.
             l.sectors[1].walls[West].type = test::plain_wall_type;
         },
         0},
        {"three walls on one connection",
         [](Level& l) {
             l.sectors[0].walls[North].type = 0x1005;
             // Both changes are needed: the type makes this a door wall and the link puts it on
             // the same connection as the other two.
             l.sectors[0].walls[North].link = 0;
         },
         0},
        {"sides running the same way",
         [](Level& l) {
             std::swap(l.sectors[1].walls[West].start_vertex, l.sectors[1].walls[West].end_vertex);
         },
         0},
        {"degenerate side", [](Level& l) { l.sectors[0].walls[East].end_vertex = 2; }, 0},
        {"side naming a missing vertex", [](Level& l) { l.sectors[0].walls[East].end_vertex = 40; },
         0},
    };
    for (const PairingCase& c : cases) {
        Level level = two_rooms();
        c.change(level);
        EXPECT_EQ(build_doors(level).size(), c.doors) << c.name;
    }
}

TEST(BuildDoors, OneDoorPerConnectionInCandidateOrder) {
    Level level = test::row_of_rooms(4);
    // The door list has no gap for this connection, so the second door has state index 2: a
    // position in the list is not a connection number.
    level.connection_states[1] = 0x100; // already opening: no door
    const std::vector<Door> doors = build_doors(level);
    ASSERT_EQ(doors.size(), 2u);
    EXPECT_EQ(doors[0].state_index, 0u);
    EXPECT_EQ(doors[1].state_index, 2u);
    EXPECT_EQ(doors[1].side_a.x0, 3000.0);
}

struct BlockingCase {
    std::uint16_t state;
    std::optional<DoorFace> expected;
};

TEST(DoorBlockingSegment, LeafSlidesTowardsTheEndVertex) {
    // The leaf clears the side over positions 0 to 60. At 30 it has slid 30/60 of 600, leaving y
    // 300 to 600 and a share of 0.5; at 45 it leaves 450 to 600 and 0.25. The segment runs from
    // the end vertex back to the leaf's edge.
    const DoorSide side{100, 0, 100, 600, 0x05, 1.0};
    const BlockingCase cases[] = {
        {0, DoorFace{{100, 600, 100, 0}, 1.0}},
        {0x400, DoorFace{{100, 600, 100, 0}, 1.0}},
        {0x100 | 30, DoorFace{{100, 600, 100, 300}, 0.5}},
        {45, DoorFace{{100, 600, 100, 450}, 0.25}},
        {0x100 | 60, std::nullopt},
        {90, std::nullopt},
    };
    for (const BlockingCase& c : cases) {
        EXPECT_EQ(door_blocking_segment(c.state, side), c.expected) << c.state;
    }
}

TEST(DoorBlockingSegment, ReadsTheDoorsStateWord) {
    Level level = two_rooms();
    // Built while still shut, since a door that is already opening would not be listed. The copy
    // is needed because the vector is a temporary.
    const Door door = build_doors(level).at(0);
    level.connection_states[0] = 0x100 | 30;
    EXPECT_EQ(door_blocking_segment(level, door, door.side_b),
              (DoorFace{{1000, 600, 1000, 300}, 0.5}));
    // A state index past the end of the words gives no segment.
    level.connection_states.clear();
    EXPECT_EQ(door_blocking_segment(level, door, door.side_a), std::nullopt);
}

TEST(FindDoor, ByStateIndex) {
    const std::vector<Door> doors = build_doors(test::row_of_rooms(3));
    ASSERT_EQ(doors.size(), 2u);
    // The result points into the caller's vector, so it lasts no longer than that vector's
    // elements.
    EXPECT_EQ(find_door(doors, 1), &doors[1]);
    EXPECT_EQ(find_door(doors, 2), nullptr);
}

} // namespace
} // namespace korvalen
