/*
 * Maps text bytes to font images and measures the room they take. A table built at compile time
 * turns a byte into an image number, font_glyph checks that number against the actual font, and
 * the width functions add up the results. FontGlyphs does the checked lookup once for all 256
 * bytes, so whole-text measuring goes through it while the single-character functions query the
 * font directly.
 */
#include "text/glyphs.hpp"

#include <array>

namespace korvalen {
namespace {

// Image numbers where each group starts. Each start is the previous one plus that group's size (10
// digits, 26 capitals, 26 small letters, 7 marks), so adding a mark would shift the accented
// letters.
constexpr std::size_t first_capital = 10;
constexpr std::size_t first_small = 36;
constexpr std::size_t first_mark = 62;
constexpr std::string_view marks = ":-?!',.";
constexpr std::size_t first_accented = 69;
// a grave, e acute, e grave, e circumflex, o circumflex, u circumflex, u grave
constexpr std::array<std::uint8_t, 7> accented = {0x85, 0x82, 0x8A, 0x88, 0x93, 0x96, 0x97};

// The highest image number in use is 75, so 0xFF cannot be mistaken for one.
constexpr std::uint8_t no_glyph = 0xFF;

// Looked up for every character of every text drawn, twice: one table read.
constexpr std::array<std::uint8_t, 256> glyph_table = [] {
    // Every byte starts without a glyph, and the loops below fill in the known ones; 'b', for
    // example, gets 36 + 1 = 37.
    std::array<std::uint8_t, 256> table{};
    table.fill(no_glyph);
    const auto set = [&table](int byte, std::size_t index) {
        table[static_cast<std::size_t>(byte)] = static_cast<std::uint8_t>(index);
    };
    for (int i = 0; i < 10; ++i) {
        set('0' + i, static_cast<std::size_t>(i));
    }
    for (int i = 0; i < 26; ++i) {
        set('A' + i, first_capital + static_cast<std::size_t>(i));
        set('a' + i, first_small + static_cast<std::size_t>(i));
    }
    for (std::size_t i = 0; i < marks.size(); ++i) {
        set(static_cast<unsigned char>(marks[i]), first_mark + i);
    }
    for (std::size_t i = 0; i < accented.size(); ++i) {
        set(accented[i], first_accented + i);
    }
    return table;
}();

} // namespace

std::optional<std::size_t> glyph_index(std::uint8_t byte) {
    const std::uint8_t index = glyph_table[byte];
    return index != no_glyph ? std::optional<std::size_t>(index) : std::nullopt;
}

const SprImage* font_glyph(std::span<const SprImage> font, std::uint8_t byte) {
    const std::optional<std::size_t> index = glyph_index(byte);
    if (!index || *index >= font.size()) {
        return nullptr;
    }
    const SprImage& image = font[*index];
    // Code that draws a glyph indexes pixels by width and height, so an image whose pixel count
    // disagrees is treated as missing. The signs are checked before the casts, which would turn a
    // negative size into a huge one.
    const bool whole = image.width >= 0 && image.height >= 0 &&
                       image.pixels.size() == static_cast<std::size_t>(image.width) *
                                                  static_cast<std::size_t>(image.height);
    return whole ? &image : nullptr;
}

std::uint8_t ligature_second(std::uint8_t base) {
    return base >= 'A' && base <= 'Z' ? 'E' : 'e';
}

namespace {

int advance_of(const SprImage* glyph) {
    return glyph != nullptr ? glyph->width + 1 : missing_glyph_advance;
}

// The spacing column is counted once per character: a ligature of glyphs 8 and 6 wide takes 8 + 1
// + 6 = 15. Without a second glyph it takes the base's room alone.
int width_of(const SprImage* glyph, Accent accent, const SprImage* second) {
    if (glyph == nullptr) {
        return missing_glyph_advance;
    }
    const int width = glyph->width + 1;
    return accent == Accent::Ligature && second != nullptr ? width + second->width : width;
}

} // namespace

// The table keeps pointers into font, so the images must outlive this object and stay where they
// are.
FontGlyphs::FontGlyphs(std::span<const SprImage> font) {
    for (std::size_t byte = 0; byte < glyphs_.size(); ++byte) {
        glyphs_[byte] = font_glyph(font, static_cast<std::uint8_t>(byte));
    }
}

int FontGlyphs::advance(std::uint8_t byte) const {
    return advance_of(glyph(byte));
}

int FontGlyphs::width(DecodedChar c) const {
    return width_of(glyph(c.base), c.accent, glyph(ligature_second(c.base)));
}

int code_page_advance(std::span<const SprImage> font, std::uint8_t byte) {
    return advance_of(font_glyph(font, byte));
}

int decoded_width(std::span<const SprImage> font, DecodedChar c) {
    return width_of(font_glyph(font, c.base), c.accent, font_glyph(font, ligature_second(c.base)));
}

// The last byte's spacing column is counted too: two glyphs 5 and 6 wide give 6 + 7 = 13.
long long code_page_width(std::span<const SprImage> font, std::string_view bytes) {
    const FontGlyphs glyphs(font);
    long long width = 0;
    for (const char byte : bytes) {
        width += glyphs.advance(static_cast<std::uint8_t>(byte));
    }
    return width;
}

long long decoded_text_width(std::span<const SprImage> font, std::string_view utf8) {
    const FontGlyphs glyphs(font);
    long long width = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const DecodedChar c = decode_utf8_char(utf8, at);
        width += glyphs.width(c);
        // Only c.length moves the loop on, so the decoder must report at least one byte.
        at += c.length;
    }
    return width;
}

} // namespace korvalen
