#pragma once

// layer: pure

#include "interaction/hud_assets.hpp"
#include "text/utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvalen {

// The helmet font's image (42..85 of CASQUE.SPR) for a byte; letters of either case map to the
// capitals; none for a byte without a glyph.
std::optional<std::size_t> hud_glyph_image(std::uint8_t byte);

// An alert or notice in the given language (language_french, language_english or
// language_spanish): the self-destruction countdown in its own wording, any other text looked
// up among the interface texts by its English wording; unknown texts stay as they are.
std::string localize_hud_text(std::string_view english, int language);

inline constexpr int text_left = 8;
inline constexpr int text_right = 312;
inline constexpr int text_last_row = 140;
inline constexpr int text_line_height = 11;
inline constexpr int text_space_advance = 9;
inline constexpr int text_block_gap = 14;

// Draws a text block in the helmet font into a 320x200 canvas from `row`, after putting it into
// the language; CR starts a new line, LF is ignored, long lines wrap and nothing is drawn once a
// line would start below row 140. Returns the row where the next block starts. A canvas of
// another size or incomplete assets draw nothing and return `row`.
int draw_text_block(const HudAssets& assets, std::span<std::uint32_t> canvas, std::string_view text,
                    int row, int language);

} // namespace korvalen
