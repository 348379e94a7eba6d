/*
 * Checks which sectors can be reached from a start sector through connections that are not shut.
 * The levels are rows of three rooms, so connection 0 joins rooms 0 and 1, and connection 1 joins
 * rooms 1 and 2. The second test breaks links and neighbours step by step, and every step keeps
 * the damage of the one before.
 */
#include "world/reachability.hpp"
#include "world_fixtures.hpp"

#include <gtest/gtest.h>

namespace korvalen {
namespace {

struct ReachCase {
    const char* name;
    // In these cases a connection lets through when its low byte is not zero or bit 8 (0x100) is
    // set. Bits 9 to 15 alone, as in 0xFE00, do not.
    std::uint16_t first;  // state of the connection between rooms 0 and 1
    std::uint16_t second; // between rooms 1 and 2
    SectorSet expected;   // from room 0
};

TEST(ReachableSectors, PassesOnlyOpenOrMovingConnections) {
    const ReachCase cases[] = {
        {"all closed", 0, 0, {true, false, false}},
        {"locked and closed", 0x400, 0x400, {true, false, false}},
        {"first opening", 0x100, 0, {true, true, false}},
        {"first ajar and closing", 1, 0, {true, true, false}},
        {"both open", 0x400 | 90, 0x100 | 0x5A, {true, true, true}},
        {"far one open only", 0, 90, {true, false, false}},
        {"high bits alone do not open", 0xFE00, 0, {true, false, false}},
    };
    for (const ReachCase& c : cases) {
        Level level = test::row_of_rooms(3);
        level.connection_states = {c.first, c.second};
        EXPECT_EQ(reachable_sectors(level, 0), c.expected) << c.name;
    }
}

TEST(ReachableSectors, MissingElementsAreNotPassed) {
    Level level = test::row_of_rooms(3);
    level.connection_states = {90, 90};
    EXPECT_EQ(reachable_sectors(level, 3), (SectorSet{false, false, false}));
    // Room 0 is reached from room 2, so connections work in both directions.
    EXPECT_EQ(reachable_sectors(level, 2), (SectorSet{true, true, true}));

    level.sectors[0].walls[test::East].link = 9; // no such connection
    EXPECT_EQ(reachable_sectors(level, 0), (SectorSet{true, false, false}));

    level.sectors[1].neighbors[test::East] = 9; // no such sector
    // Room 0 is still reached, although its own east wall was broken above: the wall of the room
    // being left decides, and room 1's west wall is intact.
    EXPECT_EQ(reachable_sectors(level, 1), (SectorSet{true, true, false}));

    // Walls without a neighbour entry lead nowhere.
    level.sectors[1].neighbors.resize(1);
    EXPECT_EQ(reachable_sectors(level, 1), (SectorSet{true, true, false}));
    level.sectors[1].neighbors.clear();
    EXPECT_EQ(reachable_sectors(level, 1), (SectorSet{false, true, false}));
}

TEST(ReachableSectors, ContainsSectorChecksBounds) {
    const SectorSet set{true, false};
    EXPECT_TRUE(contains_sector(set, 0));
    EXPECT_FALSE(contains_sector(set, 1));
    // Index 2 is past the end and must read as not reachable.
    EXPECT_FALSE(contains_sector(set, 2));
}

} // namespace
} // namespace korvalen
