#pragma once

#include <array>
#include <cstdint>

// Places that the engine hard-codes by number. The synthetic levels are laid out so that every
// one of them exists: the sector is there, the point lies inside one of its polygons, and the
// elevator reader or story door sits in that sector.
namespace korvalen::synth {

// A local position in a sector of a level (both 0-based).
struct LevelPlace {
    std::uint32_t level = 0;
    std::uint32_t sector = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t angle = 0; // half-degrees
};

struct ElevatorStop {
    std::int8_t level = -1; // 0-based; -1 for an empty slot
    std::uint8_t sector = 0;
    std::uint8_t floor = 0;
};

// One lift set: the readers of every destination carry the set number as their content word.
struct ElevatorSet {
    std::uint16_t arrival_x = 0;
    std::uint16_t arrival_y = 0;
    std::uint16_t arrival_angle = 0;
    std::array<ElevatorStop, 4> stops{};
};

inline constexpr std::size_t elevator_set_count = 25;

// clang-format off
inline constexpr std::array<ElevatorSet, elevator_set_count> elevator_sets{{
    {300, 320, 180, {{{-1, 0, 0}, {-1, 0, 0}, {0, 0, 2}, {-1, 0, 0}}}},
    {300, 280, 540, {{{-1, 0, 0}, {1, 0, 1}, {0, 9, 2}, {-1, 0, 0}}}},
    {300, 280, 540, {{{2, 0, 0}, {1, 14, 1}, {-1, 0, 0}, {-1, 0, 0}}}},
    {300, 320, 180, {{{2, 22, 0}, {3, 9, 1}, {-1, 0, 0}, {-1, 0, 0}}}},
    {300, 280, 540, {{{-1, 0, 0}, {3, 0, 1}, {4, 0, 2}, {5, 10, 3}}}},
    {280, 300, 360, {{{5, 21, 3}, {6, 0, 4}, {-1, 0, 0}, {-1, 0, 0}}}},
    {300, 280, 540, {{{-1, 0, 0}, {8, 0, 1}, {7, 0, 2}, {5, 0, 3}}}},
    {280, 300, 360, {{{9, 0, 0}, {8, 1, 1}, {-1, 0, 0}, {-1, 0, 0}}}},
    {320, 300, 0,   {{{9, 1, 0}, {11, 0, 1}, {10, 0, 2}, {-1, 0, 0}}}},
    {300, 280, 540, {{{12, 0, 0}, {11, 1, 1}, {-1, 0, 0}, {-1, 0, 0}}}},
    {300, 320, 180, {{{12, 1, 0}, {13, 0, 1}, {-1, 0, 0}, {-1, 0, 0}}}},
    {320, 300, 0,   {{{-1, 0, 0}, {13, 1, 1}, {14, 0, 2}, {-1, 0, 0}}}},
    {320, 300, 0,   {{{-1, 0, 0}, {13, 2, 1}, {14, 1, 2}, {-1, 0, 0}}}},
    {280, 300, 360, {{{-1, 0, 0}, {-1, 0, 0}, {14, 2, 2}, {15, 0, 3}}}},
    {320, 300, 0,   {{{15, 1, 3}, {16, 0, 4}, {-1, 0, 0}, {-1, 0, 0}}}},
    {320, 300, 0,   {{{17, 1, 3}, {16, 1, 4}, {-1, 0, 0}, {-1, 0, 0}}}},
    {300, 280, 540, {{{17, 0, 3}, {16, 2, 4}, {18, 0, 5}, {-1, 0, 0}}}},
    {280, 300, 360, {{{-1, 0, 0}, {18, 1, 5}, {20, 0, 6}, {19, 0, 7}}}},
    {280, 300, 360, {{{-1, 0, 0}, {-1, 0, 0}, {20, 1, 6}, {21, 0, 7}}}},
    {320, 300, 0,   {{{-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, {22, 1, 8}}}},
    {320, 300, 0,   {{{-1, 0, 0}, {23, 0, 6}, {24, 0, 7}, {22, 0, 8}}}},
    {300, 320, 180, {{{-1, 0, 0}, {-1, 0, 0}, {25, 0, 7}, {22, 2, 8}}}},
    {280, 300, 360, {{{-1, 0, 0}, {26, 0, 5}, {25, 1, 7}, {27, 1, 8}}}},
    {300, 320, 180, {{{-1, 0, 0}, {28, 1, 5}, {27, 0, 8}, {-1, 0, 0}}}},
    {300, 320, 180, {{{28, 0, 5}, {29, 0, 6}, {-1, 0, 0}, {-1, 0, 0}}}},
}};
// clang-format on

// Level 22 (index 21): the two story doors, the sector each is watched from, and where the
// player is put back afterwards.
inline constexpr std::uint32_t story_level = 21;
inline constexpr std::uint16_t communication_connection = 44;
inline constexpr std::uint32_t communication_sector = 16;
inline constexpr std::uint16_t shuttle_connection = 45;
inline constexpr std::uint32_t shuttle_sector = 38;
inline constexpr LevelPlace communication_return{21, 16, 500, 300, 180};
inline constexpr LevelPlace shuttle_decline_return{21, 38, 300, 900, 0};
inline constexpr LevelPlace shuttle_arrival{22, 1, 320, 300, 0};
inline constexpr LevelPlace new_game_start{0, 0, 300, 320, 180};

// The card the shuttle boarding asks for (a security card, number 5), and the number of
// security panels of level 22.
inline constexpr std::uint16_t boarding_card_value = 0x2005;
inline constexpr int story_security_panels = 16;

// The last level's enemy bank holds the final enemy.
inline constexpr std::uint32_t final_level = 29;

} // namespace korvalen::synth
