#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace korvalen {

// TYPO_3X8.BIN and TYPO_3X5.BIN: width byte (3), height byte, 96 mapping entries for the
// character codes 32..127 (255: no glyph), then the glyphs, one byte per row from the top
// using bits 7 (left), 6 and 5 (right).
inline constexpr int interface_glyph_width = 3;
inline constexpr std::size_t interface_font_mapping_offset = 2;
inline constexpr std::size_t interface_font_mapping_size = 96;
inline constexpr std::size_t interface_font_glyph_offset = 98;
inline constexpr std::uint8_t interface_font_no_glyph = 255;

// 634 bytes (67 glyphs) for height 8, 278 (36 glyphs) for height 5, 0 for any other height.
std::size_t interface_font_file_size(int height);

// Throws "Unsupported original interface font" or "Invalid original font mapping".
void validate_interface_font(std::span<const std::uint8_t> bytes, int height);

// The validated file bytes. Throws "Cannot open <path>", "Cannot read <path>" or the
// validation messages.
std::vector<std::uint8_t> load_interface_font(const std::filesystem::path& path, int height);

// Glyph number for a character code; lower-case letters without a glyph of their own use the
// upper-case one. nullopt: the character is not drawn.
std::optional<int> find_interface_glyph(std::span<const std::uint8_t> font, std::uint32_t code);

// The glyph's rows from the top; empty when the glyph lies outside the font.
std::span<const std::uint8_t> interface_glyph_rows(std::span<const std::uint8_t> font, int glyph);

// A 32-bit colour canvas of width x (pixels.size() / width) pixels, row-major.
struct InterfaceCanvas {
    std::span<std::uint32_t> pixels;
    int width = 0;
};

// Paints the set bits of `glyph` as scale x scale blocks with the cell's top-left at (x, y),
// clipped to the canvas. Inverted glyphs are turned by 180 degrees within the cell's 3 columns.
// Returns the cell's advance, 4 x scale.
int draw_interface_glyph(std::span<const std::uint8_t> font, int glyph, InterfaceCanvas canvas,
                         int x, int y, int scale, std::uint32_t color, bool inverted = false);

} // namespace korvalen
