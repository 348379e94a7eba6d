/*
 * Checks how a byte is turned into a position in the font, how that position becomes a usable
 * image, and how wide text becomes as a result. glyph_index gives the position, font_glyph refuses
 * images that are absent or inconsistent, and the width functions replace a refused glyph with a
 * fixed advance. The drawing code's line breaks and centring rest on these widths.
 */
#include "text/glyphs.hpp"
#include "text_canvas.hpp"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace korvalen {
namespace {

// The position is the index into the font's images, so a shifted entry would draw a wrong letter
// with no other sign of failure.
TEST(Glyphs, OrderOfTheOriginalFonts) {
    const struct {
        std::uint8_t byte;
        std::optional<std::size_t> index;
    } cases[] = {
        {'0', 0},
        {'9', 9},
        {'A', 10},
        {'Z', 35},
        {'a', 36},
        {'z', 61},
        {':', 62},
        {'-', 63},
        {'?', 64},
        {'!', 65},
        {'\'', 66},
        {',', 67},
        {'.', 68},
        {0x85, 69},
        {0x82, 70},
        {0x8A, 71},
        {0x88, 72},
        {0x93, 73},
        {0x96, 74},
        {0x97, 75},
        {' ', std::nullopt},
        {'/', std::nullopt},
        {'\r', std::nullopt},
        {0x80, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(glyph_index(c.byte), c.index);
    }
    std::set<std::size_t> indices;
    for (int byte = 0; byte < 256; ++byte) {
        if (const auto index = glyph_index(static_cast<std::uint8_t>(byte))) {
            indices.insert(*index);
        }
    }
    // With as many different indices as glyphs and the largest equal to the count minus one, the
    // positions run from 0 without a gap.
    EXPECT_EQ(indices.size(), original_font_glyph_count) << "one byte per glyph";
    EXPECT_EQ(*indices.rbegin(), original_font_glyph_count - 1);
}

TEST(Glyphs, AGlyphTheFontDoesNotHoldOrCannotDrawIsMissing) {
    std::vector<SprImage> font = text_test::block_font(3, 2);
    EXPECT_EQ(font_glyph(font, 'a'), &font[36]);
    // The first 36 images end at index 35, so 'a' is the first letter beyond them.
    EXPECT_EQ(font_glyph(std::span(font).first(36), 'a'), nullptr);
    EXPECT_EQ(decoded_width(std::span(font).first(36), {'a', Accent::None, 1}),
              missing_glyph_advance);
    // Five pixels no longer match 3 * 2, so the image of 'A', at index 10, counts as missing and
    // takes the fixed advance.
    font[10].pixels.pop_back();
    EXPECT_EQ(font_glyph(font, 'A'), nullptr);
    EXPECT_EQ(code_page_advance(font, 'A'), missing_glyph_advance);
}

TEST(Glyphs, Widths) {
    std::vector<SprImage> font = text_test::block_font(3, 2);
    // The pixels are resized along with the width, because an image whose pixel count does not
    // match its size is treated as missing.
    const auto set_width = [&font](std::uint8_t byte, int width) {
        SprImage& image = font[*glyph_index(byte)];
        image.width = width;
        image.pixels.resize(static_cast<std::size_t>(width * image.height));
    };
    // Widths of their own for these four letters make a sum show which glyphs were added up.
    set_width('O', 6);
    set_width('E', 5);
    set_width('o', 4);
    set_width('e', 2);
    const struct {
        const char* utf8;
        long long width;
    } cases[] = {
        {"", 0},
        {"A", 4},
        {"A B", 4 + 4 + 4},
        {"\xC3\x81", 4},         // a mark takes no room
        {"\xC5\x92", 6 + 1 + 5}, // OE: the E without spacing
        {"\xC5\x93", 4 + 1 + 2}, // oe
        {"\xC3\xB2", 4},         // unknown: the question mark glyph
        {"\xC2\xBF", 4},         // turned question mark
        {"\r/", 4 + 4},          // no glyphs
        {"\xE2\x80\x99", 4},     // the apostrophe glyph
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(decoded_text_width(font, c.utf8), c.width);
    }
    // O takes 6 + 1, e takes 2 + 1, the blank takes the missing glyph's 4 and the accented letter
    // 3 + 1, 18 in total.
    EXPECT_EQ(code_page_width(font, "Oe \x82"), 7 + 3 + 4 + 4);
}

} // namespace
} // namespace korvalen
