#pragma once

#include "formats/spr.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace korvalen {

// The cinematics draw their texts straight into the original 320x200 screen of palette indices.
inline constexpr int text_canvas_width = 320;
inline constexpr int text_canvas_height = 200;
inline constexpr std::size_t text_canvas_size = 64'000;

// A localized line's box: one line of this height below its top.
inline constexpr int localized_line_height = 11;

// Where a centred line too wide for the screen starts: left of the screen (the boarding), or at
// its left edge (the communication).
enum class WideLine { StartsLeftOfScreen, StartsAtLeftEdge };

// Centres a code page 437 string on the screen and draws its first `reveal_limit` bytes with
// their top at row `y`, skipping pixels outside the screen. Returns the line's left edge. A
// canvas of another size draws nothing.
int draw_code_page_line(std::span<std::uint8_t> canvas, std::span<const SprImage> font,
                        std::string_view bytes, int y, std::size_t reveal_limit,
                        WideLine wide = WideLine::StartsLeftOfScreen);

// The box a text is wrapped into: characters are drawn in columns [left, right), lines advance
// by `line_height` and the last line must end by `bottom_limit`.
struct TextBox {
    int left = 0;
    int top = 0;
    int right = text_canvas_width;
    int bottom_limit = text_canvas_height;
    int line_height = localized_line_height;
    bool slash_breaks = false; // "/" starts a new line, as in the long translated texts
};

// How much of a text a typewriter has shown: `count` of `total`, as a share of the characters.
struct Reveal {
    std::size_t count = 0;
    std::size_t total = 0;
};

// Wraps a UTF-8 text into the box by words and draws the revealed share of its characters, in
// `color_override` when it is not 0, else in the glyphs' own colours. Returns false and draws
// nothing when a word is wider than the box or the last line ends below the bottom limit; a
// canvas of another size or a reveal total of 0 draws nothing either.
bool layout_and_draw_text(std::span<std::uint8_t> canvas, std::span<const SprImage> font,
                          std::string_view text, Reveal reveal, const TextBox& box,
                          std::uint8_t color_override = 0);

// Draws a cinematic line: the translation of `key` in `language` when there is one (never before
// the process's current language is known), centred but never left of the screen and typed as a
// share of the English length; else the English bytes of the game executable with
// `reveal_count` of them shown, placed as `wide` says. Returns false when the translation did
// not fit.
bool draw_localized_line(std::span<std::uint8_t> canvas, std::span<const SprImage> font,
                         std::string_view key, std::string_view english, int y,
                         std::size_t reveal_count, int language,
                         WideLine wide = WideLine::StartsLeftOfScreen);

} // namespace korvalen
