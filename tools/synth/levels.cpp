/*
 * Assembles the synthetic levels from two sources: a dedicated builder for index 0, and a grid
 * builder for the rest that is first told by needs_for which sectors and places it must provide.
 * make_levels then stamps on the index and zone codes, and pads the bomb coordinates last, because
 * that step reads the sector counts of the whole set. Bank numbers, access cards and zone codes
 * are computed from the level index alone, so the seed has no influence on them.
 */
#include "synth/levels.hpp"

#include "synth/content_random.hpp"
#include "synth/levels_internal.hpp"

#include <algorithm>
#include <array>

namespace korvalen::synth {
namespace {

// Levels (1-based) reached by each elevator card access number 1..8.
constexpr std::array<std::array<int, 2>, 8> access_level_ranges{
    {{1, 4}, {4, 5}, {4, 8}, {8, 11}, {10, 13}, {13, 16}, {16, 18}, {17, 22}}};

// Cross-level bomb coordinates: sectors of other levels are far off in this level's frame.
constexpr Point16 far_away{60000, 60000};

// Sectors and bomb coordinates of a level together come to the widest sector count: with a widest
// level of 40 sectors, a level of 10 gets 30 entries and the widest gets none.
void fill_bomb_coordinates(std::vector<Level>& levels) {
    std::size_t widest = 0;
    for (const Level& level : levels) {
        widest = std::max(widest, level.sectors.size());
    }
    for (Level& level : levels) {
        level.bomb_coordinates.assign(widest - level.sectors.size(), far_away);
    }
}

} // namespace

std::uint16_t level_pal_bank(std::size_t i) {
    return static_cast<std::uint16_t>(i + 1);
}
std::uint16_t level_dalle_bank(std::size_t i) {
    return static_cast<std::uint16_t>(1 + i % 8);
}
std::uint16_t level_objet_bank(std::size_t i) {
    return static_cast<std::uint16_t>(1 + i % 10);
}
std::uint16_t level_mons_bank(std::size_t i) {
    return static_cast<std::uint16_t>(i == final_level ? 9 : 1 + i % 8);
}

std::uint16_t elevator_access_for_level(std::size_t level_index) {
    const int level = static_cast<int>(level_index) + 1;
    std::uint16_t best = 9;
    // The ranges overlap and a later match overwrites an earlier one: level 4 (index 3) matches 1,
    // 2 and 3 and ends with 3.
    for (std::size_t k = 0; k < access_level_ranges.size(); ++k) {
        if (level >= access_level_ranges[k][0] && level <= access_level_ranges[k][1]) {
            best = static_cast<std::uint16_t>(k + 1);
        }
    }
    return best;
}

std::string zone_code_word(std::size_t level_index) {
    SplitMix64 rng = SplitMix64(0x20E).fork(level_index);
    std::string word;
    for (int i = 0; i < 6; ++i) {
        word.push_back(static_cast<char>('A' + rng.range(0, 11)));
    }
    return word;
}

// "BAL" gives 1 + 0 + (11 << 2) = 45. Six letters can reach 11 * 63 = 693, so the mask does cut,
// and different words can share a value.
std::uint16_t zone_code_value(std::string_view word) {
    unsigned value = 0;
    for (std::size_t i = 0; i < word.size(); ++i) {
        value += static_cast<unsigned>(word[i] - 'A') << i;
    }
    return static_cast<std::uint16_t>(value & 0xFF);
}

namespace detail {

LevelNeeds needs_for(std::size_t level_index) {
    LevelNeeds needs;
    needs.min_sectors = 4 + level_index % 4;
    for (std::size_t set = 0; set < elevator_sets.size(); ++set) {
        const ElevatorSet& s = elevator_sets[set];
        for (const ElevatorStop& stop : s.stops) {
            if (stop.level == static_cast<int>(level_index)) {
                needs.cabins.push_back(
                    {stop.sector, static_cast<std::uint16_t>(set), s.arrival_x, s.arrival_y});
                // Sector numbers start at 0, so a stop in sector 12 needs at least 13 sectors.
                needs.min_sectors = std::max<std::size_t>(needs.min_sectors, stop.sector + 1u);
            }
        }
    }
    for (const LevelPlace& p :
         {communication_return, shuttle_decline_return, shuttle_arrival, new_game_start}) {
        if (p.level == level_index) {
            needs.points.push_back(p);
            needs.min_sectors = std::max<std::size_t>(needs.min_sectors, p.sector + 1u);
        }
    }
    if (level_index == story_level) {
        // The shuttle door leads from sector 38 into a hangar behind it.
        needs.min_sectors = std::max<std::size_t>(needs.min_sectors, shuttle_sector + 2u);
    }
    return needs;
}

} // namespace detail

std::vector<Level> make_levels(std::uint64_t seed) {
    std::vector<Level> levels;
    levels.reserve(30);
    levels.push_back(detail::make_level1(seed));
    for (std::size_t i = 1; i < 30; ++i) {
        levels.push_back(detail::make_grid_level(i, seed, detail::needs_for(i)));
    }
    for (std::size_t i = 0; i < levels.size(); ++i) {
        levels[i].index = static_cast<std::uint32_t>(i);
        levels[i].zone_access_code = zone_code_value(zone_code_word(i));
        levels[i].zone_code_list = {static_cast<std::uint16_t>(i)};
    }
    levels[0].player_start = level1_player_start;
    fill_bomb_coordinates(levels);
    return levels;
}

} // namespace korvalen::synth
