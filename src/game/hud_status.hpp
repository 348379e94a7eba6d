#pragma once

#include "game/game_session.hpp"
#include "interaction/hud.hpp"

namespace korvalen {

// What the helmet shows after this frame's simulation: the player's gauges and carried things,
// the weapon with its flash, the radar and the alert texts in the current language.
HudStatus assemble_hud_status(const GameSession& session);

} // namespace korvalen
