#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace korvalen::synth {

// Our own 5 x 7 pixel font: digits, both cases, and the punctuation the game's texts use.
// Each row holds five bits, bit 4 being the leftmost pixel.
using Glyph5x7 = std::array<std::uint8_t, 7>;

std::optional<Glyph5x7> glyph5x7(char c);

// Pixel width of a glyph: the columns up to its rightmost set pixel (at least 1); 3 for '.'
// and similar narrow marks is what makes text look set, not typed.
int glyph5x7_width(char c);

} // namespace korvalen::synth
