#pragma once

// layer: pure

// The open interface drawn over the game view: the opening pictures of its step, then the
// screen of its mode (keypad, supply question, card choice, control panel, lift list, inventory
// board) with the texts in the interface fonts and the chosen line marked.

#include "interaction/interaction_assets.hpp"
#include "interaction/interaction_state.hpp"
#include "player/player_state.hpp"

#include <cstdint>
#include <span>

namespace korvalen {

// Where the 196-pixel pictures of the interfaces stand on the 320x200 screen.
inline constexpr int interface_left = 62;
inline constexpr int interface_top = 16;

// Draws into a 320x200 canvas of 0xRRGGBBAA colours over what it holds. Draws nothing when no
// interface is open or the canvas has another size; missing pictures or fonts are skipped.
void draw_interaction(const InteractionAssets& assets, std::span<std::uint32_t> canvas,
                      const InteractionState& state, const PlayerState& player, int language);

} // namespace korvalen
