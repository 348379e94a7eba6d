// The generated station can be played through: every place a lift, the shuttle or a
// continuation code puts the player is a valid start, and the lift cards found along the way open
// every level (a card whose places a higher card already opens need not be found).
#include "frontend/continuation.hpp"
#include "interaction/elevator_sets.hpp"
#include "synth/content_catalog.hpp"
#include "synth/levels.hpp"
#include "world/initial_camera.hpp"

#include <bitset>
#include <exception>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvalen::synth {
namespace {

// Shared by both tests and never modified; a test start is tried on a copy.
const std::vector<Level>& levels() {
    static const std::vector<Level> made = make_levels(7);
    return made;
}

// The camera a start at this place gives, as level entry builds it; the message when none fits.
std::string start_problem(std::uint32_t level_index, std::uint32_t sector, int x, int y,
                          int angle) {
    // A copy, because the start is overwritten for each place tried and the shared levels must
    // stay as they were built.
    Level level = levels().at(level_index);
    level.player_start =
        PlayerStart{sector, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y),
                    static_cast<std::uint16_t>(angle)};
    try {
        const Camera camera = initial_camera(level);
        // A camera may be built and still be wrong, so the sector it found has to be the one the
        // place names.
        if (!camera.has_sector || camera.sector != sector) {
            return "the camera stands in another sector";
        }
        // An empty string means the start is good, which lets callers compare with "" and see the
        // reason printed when it is not.
        return {};
    } catch (const std::exception& failure) {
        return failure.what();
    }
}

TEST(SynthProgression, EveryArrivalIsAValidStart) {
    for (int set = 0; set < korvalen::elevator_set_count; ++set) {
        // This is the table of the outer namespace, not the generator's own elevator_sets. Here an
        // unused stop is an empty optional, where the other table marks it with a negative level.
        const auto& s = *korvalen::elevator_set(static_cast<unsigned>(set));
        for (const auto& stop : s.stops) {
            if (!stop) {
                continue;
            }
            EXPECT_EQ(start_problem(static_cast<std::uint32_t>(stop->level),
                                    static_cast<std::uint32_t>(stop->sector), s.arrival_x,
                                    s.arrival_y, s.arrival_angle),
                      "")
                << "set " << set << ", level " << stop->level + 1;
        }
    }
    for (const Continuation& code : continuations()) {
        EXPECT_EQ(
            start_problem(code.level, code.sector, code.x, code.y, static_cast<int>(code.angle)),
            "")
            << "code " << code.code;
    }
    for (const LevelPlace& p :
         {communication_return, shuttle_decline_return, shuttle_arrival, new_game_start}) {
        EXPECT_EQ(start_problem(p.level, p.sector, p.x, p.y, p.angle), "")
            << "level " << p.level + 1 << ", sector " << p.sector;
    }
}

// Lift cards a level's compartments hold, by access number.
std::bitset<10> cards_on(const Level& level) {
    // Bit n stands for access number n, so bit 0 stays clear.
    std::bitset<10> cards;
    for (const Sector& sector : level.sectors) {
        for (const Wall& wall : sector.walls) {
            const bool compartment = (wall.type & 0xFF00) == wall_kind::compartment;
            // The upper bound keeps out other items that compartments hold, and the lower one
            // keeps the base itself out. A link of item_card_base + 3 sets bit 3.
            if (compartment && wall.link > item_card_base && wall.link <= item_card_base + 9) {
                cards.set(wall.link - item_card_base);
            }
        }
    }
    return cards;
}

TEST(SynthProgression, LiftCardsFoundOnTheWayOpenEveryLevel) {
    std::bitset<30> reached;
    reached.set(0);
    std::bitset<10> cards;
    // Repeats until a pass reaches nothing new. Levels are never taken back, so with 30 of them
    // the loop must end. A level reached in the middle of a pass yields its cards at the start of
    // the next, and since any gain forces another pass, no card is missed when the loop stops.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t level = 0; level < levels().size(); ++level) {
            if (reached[level]) {
                cards |= cards_on(levels()[level]);
            }
        }
        // The shuttle needs no card: reaching the story level is enough to reach the place where
        // it lands.
        if (reached[story_level] && !reached[shuttle_arrival.level]) {
            reached.set(shuttle_arrival.level);
            grew = true;
        }
        for (int set = 0; set < korvalen::elevator_set_count; ++set) {
            const auto& s = *korvalen::elevator_set(static_cast<unsigned>(set));
            for (const auto& reader : s.stops) {
                // A lift can be called only from a level already reached, so each usable reader is
                // tried against every stop of its set.
                if (!reader || !reached[static_cast<std::size_t>(reader->level)]) {
                    continue;
                }
                for (const auto& stop : s.stops) {
                    for (int access = 1; access <= 9 && stop; ++access) {
                        const auto to = static_cast<std::size_t>(stop->level);
                        // Testing for a level not yet reached keeps grew from being set again for
                        // old ground, which would make the loop endless. The access rule also gets
                        // the reader's own level and sector, so the answer may depend on where the
                        // ride begins.
                        if (cards[static_cast<std::size_t>(access)] && !reached[to] &&
                            elevator_stop_allowed(access, *stop, reader->level, reader->sector)) {
                            reached.set(to);
                            grew = true;
                        }
                    }
                }
            }
        }
    }
    // Printed with the highest level first, so the rightmost digit is level 1.
    EXPECT_TRUE(reached.all()) << "levels reached: " << reached.to_string();
    EXPECT_TRUE(cards[9]) << "the last levels' card, which rides everywhere";
}

} // namespace
} // namespace korvalen::synth
