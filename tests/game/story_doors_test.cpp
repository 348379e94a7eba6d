/*
 * Checks how two watched doors fade the picture and then fire as they open. Each door is a pair of
 * player sector and connection: 16 with 44, and 38 with 45, on the level with index 21. The low
 * byte of the connection's state word is the door's position, and firing resets the whole word, so
 * a door fires once per opening.
 */
#include "game/story_doors.hpp"

#include <gtest/gtest.h>

namespace korvalen {
namespace {

Level level22(std::size_t states = 46) {
    Level level;
    level.index = 21;
    level.connection_states.assign(states, 0);
    return level;
}

TEST(StoryDoors, FadeAndFiringFollowTheWatchedDoor) {
    constexpr std::uint16_t open_bit = connection_opening_bit;
    struct Case {
        std::uint32_t level;
        std::optional<std::uint32_t> sector;
        std::size_t connection;
        std::uint16_t state;
        int fade;
        StoryDoor fires;
    };
    // The fade rises with the position up to 60: position 30 gives 30 * 100 / 60 = 50, and 60
    // gives 100. From 61 on the fade is 0 and the door fires instead. 0x90 has its top bit set, so
    // as a signed byte it is -112 and does neither.
    const Case cases[] = {
        {21, 16, 44, static_cast<std::uint16_t>(open_bit | 30), 50, StoryDoor::None},
        {21, 16, 44, static_cast<std::uint16_t>(open_bit | 60), 100, StoryDoor::None},
        {21, 16, 44, static_cast<std::uint16_t>(open_bit | 61), 0, StoryDoor::Communication},
        {21, 16, 44, static_cast<std::uint16_t>(open_bit | 64), 0, StoryDoor::Communication},
        {21, 16, 44, 70, 0, StoryDoor::None},              // closing never fires
        {21, 16, 44, open_bit | 0x90, 0, StoryDoor::None}, // a negative position byte
        {21, 16, 45, static_cast<std::uint16_t>(open_bit | 70), 0, StoryDoor::None}, // other door
        {21, 38, 45, static_cast<std::uint16_t>(open_bit | 30), 50, StoryDoor::None},
        {21, 38, 45, static_cast<std::uint16_t>(open_bit | 90), 0, StoryDoor::Shuttle},
        {21, std::nullopt, 44, static_cast<std::uint16_t>(open_bit | 70), 0, StoryDoor::None},
        {20, 16, 44, static_cast<std::uint16_t>(open_bit | 70), 0, StoryDoor::None},
    };
    for (const Case& c : cases) {
        Level level = level22();
        level.index = c.level;
        level.connection_states[c.connection] = c.state;
        // The fade must be read before the firing checks, because those clear the state word it
        // depends on.
        EXPECT_EQ(story_door_fade(level, c.sector), c.fade) << c.state;
        StoryDoor fired = StoryDoor::None;
        if (communication_door_fired(level, c.sector)) {
            fired = StoryDoor::Communication;
        } else if (shuttle_door_fired(level, c.sector)) {
            fired = StoryDoor::Shuttle;
        }
        EXPECT_EQ(fired, c.fires) << c.state;
        EXPECT_EQ(level.connection_states[c.connection], fired == StoryDoor::None ? c.state : 0)
            << "firing clears the state word";
    }
}

TEST(StoryDoors, ALevelWithFewerStatesWatchesNothing) {
    Level level = level22(45); // connection 45 missing
    level.connection_states[44] = connection_opening_bit | 70;
    EXPECT_TRUE(communication_door_fired(level, 16));
    Level short_level = level22(45);
    EXPECT_FALSE(shuttle_door_fired(short_level, 38));
    // With 44 states the last index is 43, so connection 44 is out of range and the call answers
    // false.
    Level shorter = level22(44);
    EXPECT_FALSE(communication_door_fired(shorter, 16));
}

} // namespace
} // namespace korvalen
