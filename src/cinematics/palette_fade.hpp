#pragma once

#include <array>
#include <cstdint>

namespace korvalen {

// 256 colours packed 0xRRGGBBAA, the layout of a decoded animation's palette.
using CinematicPalette = std::array<std::uint32_t, 256>;

// The palette as the DOS DAC showed it at `percent` brightness: each component goes down to its
// 64 levels, is scaled, and comes back up, so fades step the way the original ones did. 100
// leaves the palette as it is; percent is held to 0..100; alpha stays opaque.
CinematicPalette fade_palette(const CinematicPalette& palette, int percent);

} // namespace korvalen
