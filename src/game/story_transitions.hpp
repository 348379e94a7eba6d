#pragma once

// What the game does around level 22's two story cinematics: the communication, after which
// the player stands before the screens again, and the shuttle, which leaves for level 23 or, when
// refused, leaves the player at its door.

#include "game/game_session.hpp"
#include "game/level_change.hpp"

#include <cstdint>

namespace korvalen {

// Before either cinematic: the interfaces close and the simulation stops.
void begin_story_transition(GameSession& session, std::uint64_t now_ns);

// After the communication, whatever its result: the player faces the screens from sector 16.
void end_communication(GameSession& session, std::uint64_t now_ns);

// Where the shuttle lands.
LevelRequest shuttle_arrival();

// After the shuttle: when it did not leave, the player stands at its door in sector 38.
void end_shuttle(GameSession& session, bool left, std::uint64_t now_ns);

// Before the ending: no shot stays in flight, the interfaces and the map close and the
// simulation stops.
void begin_ending(GameSession& session, std::uint64_t now_ns);

// Places the camera as a start at `start` of the current level would. False (with "Level load
// failed: %s" logged) when no camera fits there; the camera then stays.
bool place_camera_at(GameSession& session, const PlayerStart& start);

} // namespace korvalen
