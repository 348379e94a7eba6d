#pragma once

#include "cinematics/palette_fade.hpp"

namespace korvalen {

// The palette at `percent` brightness in plain 8-bit steps (each component times percent / 100),
// the way the screens that draw into the game's own frame fade; alpha stays opaque.
CinematicPalette scale_palette(const CinematicPalette& palette, int percent);

} // namespace korvalen
