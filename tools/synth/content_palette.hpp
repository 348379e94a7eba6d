#pragma once

#include "formats/palette.hpp"

#include <array>
#include <cstdint>

namespace korvalen::synth {

// Every palette we write shares one layout, so a picture painted with these indices reads the
// same under any of them; only the hues change from palette to palette.
namespace pal {
inline constexpr std::uint8_t black = 0;
inline constexpr std::uint8_t grey = 1;    // 31 steps, dark to light
inline constexpr std::uint8_t steel = 32;  // 32 steps of blue-grey
inline constexpr std::uint8_t accent = 64; // 32 steps of the palette's own hue
inline constexpr std::uint8_t red = 96;
inline constexpr std::uint8_t green = 128;
inline constexpr std::uint8_t amber = 160;
inline constexpr std::uint8_t creature = 192;
inline constexpr std::uint8_t cyan = 224;  // 30 steps
inline constexpr std::uint8_t panel = 254; // light panel ground of the interface pictures
inline constexpr std::uint8_t white = 255;

// Step s (0 darkest .. 31 brightest) of a 32-step ramp.
constexpr std::uint8_t shade(std::uint8_t ramp, int step) {
    const int top = ramp == grey ? 30 : ramp == cyan ? 29 : 31;
    const int s = step < 0 ? 0 : step > top ? top : step;
    return static_cast<std::uint8_t>(ramp + s);
}
} // namespace pal

using Palette6 = std::array<std::uint8_t, 768>;

// `hue` picks the accent colour (0..7); `warmth` shifts the greys (-4..4).
Palette6 make_palette6(int hue, int warmth);
Palette expand(const Palette6& six);

// The level palette PAL<p>.PAL, the interface palette PAL_DI.PAL and the logo's palette.
Palette6 level_palette6(int pal_bank);
Palette6 interface_palette6();
Palette6 concept_palette6();

} // namespace korvalen::synth
