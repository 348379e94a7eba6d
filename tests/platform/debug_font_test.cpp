/*
 * Draws debug text through the renderer, reads the picture back and compares each pixel with the
 * glyph table from debug_font_glyph. The drawing is thus checked against the table, while the last
 * test checks the table itself for blank or repeated glyphs.
 */
#include "platform/debug_font.hpp"
#include "platform_fixture.hpp"

#include <gtest/gtest.h>
#include <set>
#include <string_view>

namespace korvalen::platform {
namespace {

using testing::RendererTest;

// Red, green, blue and alpha from the highest byte down. It must match the draw colour that SetUp
// sets.
constexpr std::uint32_t ink = 0x30C060FF;
constexpr std::uint32_t paper = 0x000000FF;

// Each row is one byte with its leftmost pixel in the highest bit, so x = 0 looks at bit 7 and x =
// 7 at bit 0.
bool glyph_lit(const DebugGlyph& glyph, int x, int y) {
    return ((glyph[static_cast<std::size_t>(y)] >> (7 - x)) & 1u) != 0;
}

// Checks the 8x8 cells of `expected` characters laid out from (x, y) at `scale`, and that
// nothing else in the checked area was touched.
void expect_text(const RgbaImage& image, int x, int y, int scale, std::u32string_view expected) {
    const int cells = static_cast<int>(expected.size());
    for (int py = 0; py < image.height; ++py) {
        for (int px = 0; px < image.width; ++px) {
            // Goes from a pixel back to a glyph column. With x = 2 and scale 2, pixel 19 gives (19
            // - 2) / 2 = 8, the first column of the second character.
            const int cx = (px - x) / scale;
            const int cy = (py - y) / scale;
            // Left of x the division can still round to 0, so px and py are compared directly. The
            // glyph is looked up only when inside holds, which keeps the index within expected.
            const bool inside = px >= x && py >= y && cx < 8 * cells && cy < 8;
            const bool lit = inside && glyph_lit(debug_font_glyph(expected[cx / 8]), cx % 8, cy);
            EXPECT_EQ(image.at(px, py), lit ? ink : paper) << "at (" << px << "," << py << ")";
        }
    }
}

class DebugTextTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_TRUE(renderer.set_draw_color(0x30, 0xC0, 0x60));
    }
};

TEST_F(DebugTextTest, DrawsGlyphPixelsInTheDrawColourAtThePosition) {
    ASSERT_TRUE(renderer.draw_debug_text(3, 5, "Ag"));
    expect_text(read_all(), 3, 5, 1, U"Ag");
}

TEST_F(DebugTextTest, FollowsTheRenderScale) {
    ASSERT_TRUE(renderer.set_scale(2.0f, 2.0f));
    ASSERT_TRUE(renderer.draw_debug_text(1, 2, "K?"));
    // The scale applies to the position as well as to the glyphs: (1, 2) lands on pixel (2, 4).
    expect_text(read_all(), 2, 4, 2, U"K?");
}

TEST_F(DebugTextTest, CharactersOutsidePrintableAsciiShowAsQuestionMarks) {
    // An accented letter, a tab and a stray continuation byte: three cells of '?'.
    ASSERT_TRUE(renderer.draw_debug_text(0, 0, "\xC3\xA9\t\x80"));
    expect_text(read_all(), 0, 0, 1, U"???");
}

TEST(DebugFont, EveryPrintableCharacterHasItsOwnVisibleGlyph) {
    std::set<DebugGlyph> seen;
    // Starts after the space, 32, which is blank by design and checked on its own below.
    for (char32_t c = 33; c <= 126; ++c) {
        const DebugGlyph& glyph = debug_font_glyph(c);
        // insert reports false when an equal glyph is already in the set.
        EXPECT_TRUE(seen.insert(glyph).second)
            << "glyph of '" << static_cast<char>(c) << "' repeats another";
        bool any = false;
        for (const std::uint8_t row : glyph) {
            any = any || row != 0;
        }
        EXPECT_TRUE(any) << "glyph of '" << static_cast<char>(c) << "' is blank";
    }
    EXPECT_EQ(debug_font_glyph(U' '), (DebugGlyph{}));
}

} // namespace
} // namespace korvalen::platform
