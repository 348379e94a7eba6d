#pragma once

#include "formats/spr.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace korvalen::synth {

// The cinematics' glyph order: digits, upper case, lower case, ": - ? ! ' , ." and the code
// page 437 letters a grave, e acute, e grave, e circumflex, o circumflex, u circumflex,
// u grave (76 glyphs).
std::vector<std::uint8_t> cinematic_glyph_codes();

// One glyph of our 5 x 7 font in a cell `height` rows high (the letter from row `top`), in
// `color`; accented code page 437 letters get their mark above.
SprImage glyph_image(std::uint8_t code, int height, int top, std::uint8_t color);

// The same glyph with its diagonal steps softened: the two empty pixels of every 2 x 2 block
// whose only lit pixels touch corner to corner take `edge`.
SprImage soft_glyph_image(std::uint8_t code, int height, int top, std::uint8_t color,
                          std::uint8_t edge);

// A bank of glyphs for the given codes.
std::vector<SprImage> glyph_bank(const std::vector<std::uint8_t>& codes, int height, int top,
                                 std::uint8_t color);

} // namespace korvalen::synth
