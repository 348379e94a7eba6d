#pragma once

#include <cstdint>

namespace korvalen {

// What a level change loads: a level of GAME.LAB and where in it the player starts.
struct LevelRequest {
    std::uint32_t level_index = 0; // 0-based
    std::uint32_t sector = 0;
    std::uint16_t x = 0; // relative to the sector origin
    std::uint16_t y = 0;
    std::uint16_t angle = 0; // half-degrees
    bool present = false;
    friend bool operator==(const LevelRequest&, const LevelRequest&) = default;
};

// A new game starts at the beginning of level 1.
inline constexpr LevelRequest new_game_request{0, 0, 300, 320, 180, true};

} // namespace korvalen
