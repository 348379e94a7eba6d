#pragma once

#include "formats/spr.hpp"
#include "text/utf8.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace korvalen {

// The original fonts are sprite banks whose images are glyphs in one fixed order: digits,
// capitals, small letters, seven marks, then seven accented small letters of code page 437.
inline constexpr std::size_t original_font_glyph_count = 76;

// Room taken by a byte or character the font has no glyph for, the space among them.
inline constexpr int missing_glyph_advance = 4;

// The image number of a byte in the glyph order, or none (the space has none either).
std::optional<std::size_t> glyph_index(std::uint8_t byte);

// The font's glyph for a byte, or null when the byte has none, the font is too short to hold it
// or the image's pixels do not match its size.
const SprImage* font_glyph(std::span<const SprImage> font, std::uint8_t byte);

// The second glyph of a ligature drawn after its base ("E" after "O", "e" after "o").
std::uint8_t ligature_second(std::uint8_t base);

// The glyphs of a font by byte, looked up once for a whole text.
class FontGlyphs {
public:
    explicit FontGlyphs(std::span<const SprImage> font);

    const SprImage* glyph(std::uint8_t byte) const { return glyphs_[byte]; }
    // The room a code page 437 byte takes: its glyph's width and one column of spacing.
    int advance(std::uint8_t byte) const;
    // The room a decoded character takes; a ligature adds its second glyph, without spacing.
    int width(DecodedChar c) const;

private:
    std::array<const SprImage*, 256> glyphs_{};
};

int code_page_advance(std::span<const SprImage> font, std::uint8_t byte);
int decoded_width(std::span<const SprImage> font, DecodedChar c);

// The summed room of every byte of a code page 437 string, or of every character of a UTF-8
// text (spaces and line breaks included).
long long code_page_width(std::span<const SprImage> font, std::string_view bytes);
long long decoded_text_width(std::span<const SprImage> font, std::string_view utf8);

} // namespace korvalen
