/*
 * Follows two connections of one level, each from a single sector. Both the fade and the firing
 * test go through watched_state, which gives nothing unless level, sector and connection all fit.
 * The fade only reads the door's state, while the firing test also consumes it.
 */
#include "game/story_doors.hpp"

namespace korvalen {
namespace {

constexpr std::uint32_t story_level = 21; // level 22
struct Watch {
    std::size_t connection;
    std::uint32_t sector;
};
constexpr Watch communication_door{44, 16};
constexpr Watch shuttle_door{45, 38};
constexpr int fire_position = 60;

// The watched door's state word, when the player is where it is watched from.
const std::uint16_t* watched_state(const Level& level, std::optional<std::uint32_t> sector,
                                   const Watch& watch) {
    if (level.index != story_level || !sector || *sector != watch.sector ||
        level.connection_states.size() <= watch.connection) {
        return nullptr;
    }
    return &level.connection_states[watch.connection];
}

// The door's position byte, signed as the door logic keeps it.
int position_of(std::uint16_t state) {
    return static_cast<std::int8_t>(state & 0xFF);
}

bool opening(std::uint16_t state) {
    return (state & connection_opening_bit) != 0;
}

int fade_of(const Level& level, std::optional<std::uint32_t> sector, const Watch& watch) {
    const std::uint16_t* state = watched_state(level, sector, watch);
    if (state == nullptr || !opening(*state)) {
        return 0;
    }
    const int p = position_of(*state);
    // Position 30 gives 30 * 100 / 60 = 50 percent and 60 gives 100. Beyond that the fade is 0 and
    // fired takes over.
    return p >= 1 && p <= fire_position ? p * 100 / fire_position : 0;
}

bool fired(Level& level, std::optional<std::uint32_t> sector, const Watch& watch) {
    const std::uint16_t* watched = watched_state(level, sector, watch);
    if (watched == nullptr || !opening(*watched) || position_of(*watched) <= fire_position) {
        return false;
    }
    // Clears the opening bit as well, so asking again returns false until the door opens anew.
    level.connection_states[watch.connection] = 0;
    return true;
}

} // namespace

int story_door_fade(const Level& level, std::optional<std::uint32_t> sector) {
    // The sectors differ, so at most one term is nonzero and the sum stays within 100.
    return fade_of(level, sector, communication_door) + fade_of(level, sector, shuttle_door);
}

bool communication_door_fired(Level& level, std::optional<std::uint32_t> sector) {
    return fired(level, sector, communication_door);
}

bool shuttle_door_fired(Level& level, std::optional<std::uint32_t> sector) {
    return fired(level, sector, shuttle_door);
}

} // namespace korvalen
