/*
 * Checks the table of continuation codes against the level data from two sides: each row has to
 * match an arrival by elevator or shuttle, and has to give a camera that point location finds in
 * the same sector. The other tests follow a code through the game: code_entry_character filters
 * one typed byte, find_continuation looks up the finished text, and code_for_arrival offers a
 * level's code once, with ShownCodes remembering which levels have had theirs.
 */
#include "formats/level_file.hpp"
#include "frontend/continuation.hpp"
#include "support/installation.hpp"
#include "synth/levels_places.hpp"
#include "world/initial_camera.hpp"
#include "world/point_location.hpp"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace korvalen {
namespace {

// What identifies a starting place. The defaulted comparison covers all five fields, so a row with
// the right sector but another angle does not match.
struct Arrival {
    std::uint32_t level;
    std::uint32_t sector;
    std::uint16_t x;
    std::uint16_t y;
    std::uint32_t angle;
    friend bool operator==(const Arrival&, const Arrival&) = default;
};

// Where a lift set or the shuttle can put the player: the places a code may start from.
std::vector<Arrival> lift_and_shuttle_arrivals() {
    std::vector<Arrival> arrivals;
    for (const synth::ElevatorSet& set : synth::elevator_sets) {
        for (const synth::ElevatorStop& stop : set.stops) {
            // A stop with a negative level is no arrival and has to be left out before the cast,
            // which would turn -1 into 4294967295. The level and sector come from the stop, the
            // position and angle from its set.
            if (stop.level >= 0) {
                arrivals.push_back({static_cast<std::uint32_t>(stop.level), stop.sector,
                                    set.arrival_x, set.arrival_y, set.arrival_angle});
            }
        }
    }
    const synth::LevelPlace shuttle = synth::shuttle_arrival;
    arrivals.push_back({shuttle.level, shuttle.sector, shuttle.x, shuttle.y, shuttle.angle});
    return arrivals;
}

Arrival arrival_of(const Continuation& row) {
    return {row.level, row.sector, row.x, row.y, row.angle};
}

TEST(Continuations, EveryRowArrivesWhereALiftOrTheShuttleStops) {
    const std::vector<Arrival> places = lift_and_shuttle_arrivals();
    std::set<std::string> codes;
    for (const Continuation& row : continuations()) {
        SCOPED_TRACE(std::string(row.code));
        ASSERT_EQ(row.code.size(), continuation_code_length);
        for (const char c : row.code) {
            // A code character has to pass the entry filter unchanged. A lower-case letter or a
            // sign in the table would make a code that nobody could type.
            EXPECT_EQ(code_entry_character(static_cast<std::uint8_t>(c)), c);
        }
        EXPECT_TRUE(codes.insert(std::string(row.code)).second) << "a code twice";
        EXPECT_NE(std::find(places.begin(), places.end(), arrival_of(row)), places.end());
        // One bit stands for the arrival sector, so sector 21 gives bit 21. The one being shifted
        // is 64 bits wide because shifting a 32-bit value by 32 or more is undefined.
        EXPECT_EQ(row.arrival_mask, std::uint64_t{1} << row.sector);
        EXPECT_EQ(row.carried.health, 1000);
        EXPECT_EQ(row.carried.oxygen, 288000);
        EXPECT_GE(row.carried.cards[0], 1) << "an elevator card to go on with";
    }
    EXPECT_EQ(continuations().size(), 16u);
}

// The arrivals the game must be able to start from, in the generated installation: each
// places a camera inside its sector, and the rows reach level 2, level 22 and the level of the
// final enemy bank.
TEST(Continuations, ArrivalsPlaceACameraInTheirSector) {
    const auto lab = testing_support::shared_installation() / "GAME.LAB";
    std::set<std::uint32_t> levels;
    for (const Continuation& row : continuations()) {
        SCOPED_TRACE(std::string(row.code));
        levels.insert(row.level);
        // The level is loaded again for each row, and its player start is replaced before
        // initial_camera is called, because the camera is made from the level and not from the
        // row.
        Level level = load_level(lab, row.level).level;
        level.player_start =
            PlayerStart{row.sector, row.x, row.y, static_cast<std::uint16_t>(row.angle)};
        const Camera camera = initial_camera(level);
        ASSERT_TRUE(camera.has_sector);
        EXPECT_EQ(camera.sector, row.sector);
        const PointLocation where = locate_point(level, {camera.x, camera.y}, camera.sector);
        EXPECT_TRUE(where.found);
        EXPECT_EQ(where.sector, row.sector);
    }
    std::uint32_t final_bank_level = 0;
    const std::vector<Level> banks = list_level_banks(lab);
    for (std::size_t i = 0; i < banks.size(); ++i) {
        // The last bank with this value wins. If none has it, the index stays 0 and the check
        // below asks for a code to level index 0.
        if (banks[i].mons_bank == 9) {
            final_bank_level = static_cast<std::uint32_t>(i);
        }
    }
    // Level indices count from zero, so 1 and 21 are the second and the twenty-second level.
    for (const std::uint32_t wanted : {1u, 21u, final_bank_level}) {
        EXPECT_TRUE(levels.count(wanted)) << "no code reaches level index " << wanted;
    }
}

TEST(Continuations, TypedCodesAreFoundWhateverTheirCase) {
    const Continuation& first = continuations()[0];
    const Continuation& last = continuations().back();
    std::string lower(last.code);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    std::string one_off(first.code);
    // Z becomes Y and any other character becomes Z, so the text differs from the code in one
    // place whatever the code holds there.
    one_off[7] = one_off[7] == 'Z' ? 'Y' : 'Z';
    std::string with_space(first.code);
    with_space[3] = ' ';
    const struct {
        const char* name;
        std::string typed;
        const Continuation* found;
    } cases[] = {
        {"exact", std::string(first.code), &first},
        {"lower case", lower, &last},
        {"seven characters", std::string(first.code.substr(0, 7)), nullptr},
        {"nine characters", std::string(first.code) + "A", nullptr},
        {"one character off", one_off, nullptr},
        {"a blank inside", with_space, nullptr},
        {"empty", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Pointers are compared, so a match has to be the row inside the table; a failed search
        // gives null.
        EXPECT_EQ(find_continuation(c.typed), c.found);
    }
}

TEST(Continuations, EntryAcceptsLettersAndDigitsOnly) {
    const struct {
        std::uint8_t byte;
        char accepted;
    } cases[] = {{'a', 'A'}, {'z', 'Z'}, {'Q', 'Q'}, {'0', '0'}, {'9', '9'}, {' ', 0},
                 {'-', 0},   {'@', 0},   {'[', 0},   {'`', 0},   {'{', 0},   {0xC3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(code_entry_character(c.byte), c.accepted);
    }
}

TEST(Continuations, ALevelShowsItsCodeOnceAGame) {
    const Continuation& row = continuations()[3]; // arrives in sector 21
    ShownCodes shown;
    EXPECT_EQ(code_for_arrival(shown, row.level, 0), nullptr) << "another sector";
    // A miss must not use up the level's code: the bit is still clear, so the right sector gets
    // the code in the next call.
    EXPECT_FALSE(shown.test(row.level));
    EXPECT_EQ(code_for_arrival(shown, row.level, row.sector), &row);
    EXPECT_TRUE(shown.test(row.level));
    EXPECT_EQ(code_for_arrival(shown, row.level, row.sector), nullptr) << "the same arrival again";

    ShownCodes started;
    // Marks the row without an arrival, as for a game begun from that code, so reaching the same
    // sector does not offer it again.
    mark_code_shown(started, row);
    EXPECT_EQ(code_for_arrival(started, row.level, row.sector), nullptr);

    ShownCodes fresh;
    EXPECT_EQ(code_for_arrival(fresh, 30, 0), nullptr);
    EXPECT_EQ(code_for_arrival(fresh, 0, 0), nullptr) << "the first level has no code";
    // A 64-bit arrival mask has no bit for sector 64 or 1000, so the lookup has to answer null
    // without shifting by them.
    EXPECT_EQ(code_for_arrival(fresh, row.level, 64), nullptr);
    EXPECT_EQ(code_for_arrival(fresh, row.level, 1000), nullptr);
    EXPECT_TRUE(fresh.none());
}

} // namespace
} // namespace korvalen
