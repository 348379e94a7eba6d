#pragma once

#include "formats/level.hpp"

#include <cstdint>

namespace korvalen {

// Position and opening bit together: zero means closed and at rest.
inline constexpr std::uint16_t connection_motion_mask = 0x01FF;
// A door blocks movement until it is opening and past position 60 (0x100 + 60 = 316).
inline constexpr std::uint16_t door_held_open_above = 316;

inline constexpr unsigned connection_position(std::uint16_t state) {
    return state & connection_position_mask;
}
inline constexpr bool connection_opening(std::uint16_t state) {
    return (state & connection_opening_bit) != 0;
}
inline constexpr bool connection_locked(std::uint16_t state) {
    return (state & connection_locked_bit) != 0;
}
// Reachability passes a connection that is open or moving.
inline constexpr bool connection_passable(std::uint16_t state) {
    return (state & connection_motion_mask) != 0;
}
inline constexpr bool door_blocks_movement(std::uint16_t state) {
    return (state & connection_motion_mask) <= door_held_open_above;
}

// One state word after `ticks` game-clock ticks: opening doors rise to 90 and stop opening
// there, all others sink back to 0, half a position per tick (odd ticks are dropped).
std::uint16_t advance_connection_state(std::uint16_t state, std::uint32_t ticks);

void advance_connection_states(Level& level, std::uint32_t ticks);

} // namespace korvalen
