#pragma once

// The built-in 8x8 debug font: printable ASCII (32..126), one byte per row, leftmost pixel in
// the high bit. Drawn by Renderer::draw_debug_text; other characters show as '?'.

#include <array>
#include <cstdint>

namespace korvalen::platform {

inline constexpr int debug_font_character_size = 8;

using DebugGlyph = std::array<std::uint8_t, debug_font_character_size>;

// The glyph for a Unicode code point; '?' for anything outside printable ASCII.
const DebugGlyph& debug_font_glyph(char32_t code_point);

} // namespace korvalen::platform
