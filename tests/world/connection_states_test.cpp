/*
 * Checks the state word of a connection, which holds a position from 0 to 90 in its low bits, the
 * opening bit 0x100 and further bits that updates must keep. Ticks move the position up while the
 * opening bit is set and down otherwise. Reaching 90 clears that bit, so later updates close the
 * door again without any other signal.
 */
#include "world/connection_states.hpp"

#include <gtest/gtest.h>

namespace korvalen {
namespace {

struct AdvanceCase {
    const char* name;
    std::uint16_t state;
    // Two ticks make one position, rounded down: from 85, 9 ticks reach 89 and 10 reach 90. The
    // 60'000 case would move 30000 positions, which must be held at 90 and not spill into the
    // higher bits.
    std::uint32_t ticks;
    std::uint16_t expected;
};

TEST(AdvanceConnectionState, HalfAPositionPerTick) {
    const AdvanceCase cases[] = {
        {"opening reaches 90 and stops opening", 0x100 | 85, 10, 90},
        {"opening one tick-pair short", 0x100 | 85, 9, 0x100 | 89},
        {"opening past 90 is held at 90", 0x100 | 85, 60'000, 90},
        {"opening already at 90 stops even without ticks", 0x100 | 90, 0, 90},
        {"a single tick moves nothing", 0x100 | 10, 1, 0x100 | 10},
        {"closing", 90, 2, 89},
        {"closing to rest", 90, 180, 0},
        {"closing does not go below 0", 3, 1000, 0},
        {"closed stays closed", 0, 50, 0},
        {"lock bit kept while opening", 0x400 | 0x100 | 10, 4, 0x400 | 0x100 | 12},
        {"lock bit kept while closing", 0x400 | 5, 4, 0x400 | 3},
        {"other bits kept", 0x8200 | 5, 4, 0x8200 | 3},
        {"position above 90 while opening is brought to 90", 0x100 | 200, 2, 90},
    };
    for (const AdvanceCase& c : cases) {
        EXPECT_EQ(advance_connection_state(c.state, c.ticks), c.expected) << c.name;
    }
}

TEST(AdvanceConnectionState, OpensInto90AndClosesBackByItself) {
    std::uint16_t state = connection_opening_bit;
    int updates = 0;
    while (state != connection_open_position) {
        state = advance_connection_state(state, 3); // the odd tick of each update is lost
        ++updates;
        ASSERT_LE(updates, 90);
    }
    // These 90 updates pass 270 ticks, yet the position gains 90 and not 135, because no remainder
    // is carried from one call to the next.
    EXPECT_EQ(updates, 90);
    EXPECT_FALSE(connection_opening(state));

    state = advance_connection_state(state, 2);
    EXPECT_EQ(state, 89);
    // Starts at 1 because the step to 89 above was already the first closing update.
    updates = 1;
    while (state != 0) {
        state = advance_connection_state(state, 2);
        ++updates;
    }
    EXPECT_EQ(updates, 90);
}

TEST(AdvanceConnectionStates, UpdatesEveryWordOfTheLevel) {
    Level level;
    level.connection_states = {0x100 | 85, 90, 0x400, 0x100};
    advance_connection_states(level, 10);
    // Ten ticks are five positions. The word that reaches 90 stays there for this call; closing
    // starts with the next one.
    EXPECT_EQ(level.connection_states, (std::vector<std::uint16_t>{90, 85, 0x400, 0x100 | 5}));
}

// The two answers are not opposites: position 1 is both passable and blocking. Any opening bit or
// nonzero position makes a door passable, but it stops blocking only while opening beyond 60.
TEST(ConnectionStateBits, PassableAndBlocking) {
    struct Case {
        std::uint16_t state;
        bool passable;
        bool blocks;
    };
    const Case cases[] = {
        {0, false, true},
        {0x400, false, true},
        {0x100, true, true},
        {1, true, true},
        {0x100 | 60, true, true},
        {0x100 | 61, true, false},
        {90, true, true}, // open but closing: blocks
        {0x400 | 0x100 | 61, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(connection_passable(c.state), c.passable) << c.state;
        EXPECT_EQ(door_blocks_movement(c.state), c.blocks) << c.state;
    }
}

} // namespace
} // namespace korvalen
