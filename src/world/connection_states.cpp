/*
 * Steps door positions with the game clock, leaving the other state bits untouched.
 */
#include "world/connection_states.hpp"

namespace korvalen {

std::uint16_t advance_connection_state(std::uint16_t state, std::uint32_t ticks) {
    const std::uint32_t step = ticks / 2;
    const std::uint32_t position = connection_position(state);
    auto kept = static_cast<std::uint16_t>(state & ~connection_position_mask);
    std::uint32_t next = 0;
    if (connection_opening(state)) {
        if (position + step >= connection_open_position) {
            next = connection_open_position;
            // Clearing the bit at the top makes the door start sinking on the next call with at
            // least two ticks. From 89, five ticks give 91, stored as 90.
            kept = static_cast<std::uint16_t>(kept & ~connection_opening_bit);
        } else {
            next = position + step;
        }
    } else {
        // Comparing first keeps the unsigned subtraction from wrapping below zero.
        next = position > step ? position - step : 0;
    }
    return static_cast<std::uint16_t>(kept | next);
}

void advance_connection_states(Level& level, std::uint32_t ticks) {
    for (std::uint16_t& state : level.connection_states) {
        state = advance_connection_state(state, ticks);
    }
}

} // namespace korvalen
