#pragma once

#include "formats/level.hpp"
#include "synth/levels_places.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen::synth {

// The thirty levels of the synthetic installation, index 0 first. Level 1 is a fixed,
// hand-laid complex; the other levels are smaller grids of rooms that vary with the seed. Every
// place of levels_places.hpp exists in them.
std::vector<Level> make_levels(std::uint64_t seed);

// The six letters (A..L) that open the zone keypad of a level, and their keypad value
// (sum of (letter - 'A') << position, kept to 8 bits). Fixed, like game data, whatever the seed.
std::string zone_code_word(std::size_t level_index);
std::uint16_t zone_code_value(std::string_view word);

// Bank numbers of a level.
std::uint16_t level_pal_bank(std::size_t level_index);
std::uint16_t level_dalle_bank(std::size_t level_index);
std::uint16_t level_objet_bank(std::size_t level_index);
std::uint16_t level_mons_bank(std::size_t level_index);

// The elevator card a level offers in its compartments: the highest access number whose list
// holds a sector of that level (9, every destination, from level 23 on).
std::uint16_t elevator_access_for_level(std::size_t level_index);

// Level 1 (index 0): what lies where (world coordinates, one sector per room).
//
//   y 3400 +------+------+------+
//          |  5   |  6   |  7   |             5 armoury, 6 generator room, 7 stores
//   y 2600 +------+------+------+------+
//          |  1   |  2   |  3   |  8   |      1 hub, 2 control room, 3 patrol hall, 8 security
//   y 1800 +------+------+------+------+
//          |  0   |  4   |      |  9   |      0 arrival hall, 4 supply room, 9 lift cabin
//   y 1000 +------+------+      +------+
//        x 1000   1800   2600   3400   4200
//
// Doors: 0-1 (straight ahead of the start), 0-4, 1-2, 2-3, 1-5, 5-6, 6-7, 2-6, 3-8, and the
// locked door 8-9.
namespace level1 {
inline constexpr std::uint32_t arrival_hall = 0;
inline constexpr std::uint32_t hub = 1;
inline constexpr std::uint32_t control_room = 2;
inline constexpr std::uint32_t patrol_hall = 3;
inline constexpr std::uint32_t supply_room = 4;
inline constexpr std::uint32_t armoury = 5;
inline constexpr std::uint32_t generator_room = 6;
inline constexpr std::uint32_t stores = 7;
inline constexpr std::uint32_t security = 8;
inline constexpr std::uint32_t lift_cabin = 9;
inline constexpr std::uint32_t sector_count = 10;
// The one locked door, between the security room and the lift cabin, and the card that opens
// it (a door card, number 1, held in the stores compartment).
inline constexpr std::uint16_t locked_door_card_number = 1;
inline constexpr std::uint16_t generator_hit_points = 8;
} // namespace level1

} // namespace korvalen::synth
