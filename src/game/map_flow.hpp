#pragma once

// The map as one of the session's screens: the map key opens it over the frozen view, and it
// takes every key and mouse event while it is up.

#include "game/game_session.hpp"
#include "platform/events.hpp"

#include <cstdint>

namespace korvalen {

// Offers a game-window event to the map, open or not (it follows the keys held down). True when
// the map consumed it.
bool take_map_event(GameSession& session, const platform::Event& event, std::uint32_t window_id);

// The map's screen, drawing from the session.
ModalScreen map_modal(GameSession& session);

// A level change closes the map.
void close_map(GameSession& session);

} // namespace korvalen
