#pragma once

// layer: pure

// The menu's text in the helmet font of CASQUE.SPR (or, without it, in the 8x8 debug font):
// which glyph a character takes, the glyphs as white pixels and the placing of a line.

#include "formats/spr.hpp"
#include "text/utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace korvalen {

inline constexpr std::size_t menu_font_bank_images = 86;
inline constexpr std::size_t menu_font_first_image = 42;
inline constexpr std::size_t menu_font_glyph_count = 44;
inline constexpr int menu_font_height = 10;
inline constexpr int menu_font_max_width = 32;
inline constexpr int menu_font_blank_advance = 9; // space, and characters without a glyph
inline constexpr std::uint8_t menu_font_soft_index = 104;
inline constexpr std::uint8_t menu_font_soft_alpha = 165;
inline constexpr int menu_debug_font_size = 8;

// The glyph (0 for image 42) of a byte, a..z taking the capitals; none without one.
std::optional<int> menu_glyph(std::uint8_t byte);

// The glyph images 42..85 of the helmet bank. Throws "Invalid CASQUE.SPR font bank" unless the
// bank holds exactly 86 images, "Invalid original font glyph" unless each glyph is 10 high and
// 1..32 wide.
std::vector<SprImage> menu_font_glyphs(SprBank bank);

// A glyph as white 0xRRGGBBAA pixels: index 0 clear, the soft-edge index at alpha 165, any other
// index opaque. Turned: rotated by half a turn, for the inverted marks of Spanish.
std::vector<std::uint32_t> menu_glyph_pixels(const SprImage& glyph, bool turned);

// One character of a line, in font pixels from the line's left edge.
struct PlacedChar {
    int x = 0;
    int width = 0;            // the glyph's width, or the debug font's cell
    std::optional<int> glyph; // none with the debug font, which draws `base`
    std::uint8_t base = ' ';
    Accent accent = Accent::None;
};

struct MenuTextLayout {
    std::vector<PlacedChar> chars; // blanks take room but are not listed
    int width = 0;
    int height = 0;
};

// Places a UTF-8 line. `glyph_widths` holds the 44 glyph widths of the helmet font; empty means
// the debug font (8 units a character).
MenuTextLayout layout_menu_text(std::span<const int> glyph_widths, std::string_view text);

// A placed line painted in white, accent marks included, inside a margin that leaves the marks
// room above, below and to the left: the pen's origin is at (margin, margin).
inline constexpr int menu_line_margin = 2;

struct MenuLinePicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0xRRGGBBAA, row-major
};

// `glyphs` are the 44 helmet glyphs the layout was placed with.
MenuLinePicture paint_menu_line(std::span<const SprImage> glyphs, const MenuTextLayout& layout);

struct MarkPixel {
    int x = 0;
    int y = 0;
};

// The font pixels of an accent mark over (or, for the cedilla, under) a character of the given
// size, from its top-left corner. Ligatures and inverted marks are drawn otherwise: none.
std::vector<MarkPixel> accent_mark(Accent accent, int width, int height);

} // namespace korvalen
