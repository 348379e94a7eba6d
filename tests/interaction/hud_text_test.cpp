/*
 * Checks how English helmet texts are translated and how they are laid out as glyphs. Translation
 * is tested on strings alone; the layout tests draw with draw_text_block on a blank canvas and use
 * both its return value, the row where the next block starts, and the colours of single pixels.
 * Fixture glyphs are 5 x 10, and text starts at column 8, which fixes the positions expected
 * below.
 */
#include "interaction/hud_fixture.hpp"
#include "interaction/hud_text.hpp"
#include "player/alerts.hpp"
#include "text/localization.hpp"

#include <gtest/gtest.h>
#include <string>

namespace korvalen {
namespace {

using hud_test::at;
using hud_test::blank_canvas;
using hud_test::casque_index;
using hud_test::color_of;

TEST(HudText, AlertsAndTheCountdownInEachLanguage) {
    // The countdown is matched as a pattern, so its 4M 59S moves into the translated sentence,
    // even to another place in it. Text that is not recognised comes back unchanged, as does
    // English.
    const struct {
        std::string english;
        int language;
        std::string expected;
    } cases[] = {
        {"ATTENTION:\r\n4M 59S UNTIL EXPLOSION!", language_spanish,
         "ATENCIÓN:\r\n¡EXPLOSIÓN EN 4M 59S!"},
        {"ATTENTION:\r\n4M 59S UNTIL EXPLOSION!", language_french,
         "ATTENTION :\r\nEXPLOSION DANS 4M 59S !"},
        {"ATTENTION:\r\n4M 59S UNTIL EXPLOSION!", language_english,
         "ATTENTION:\r\n4M 59S UNTIL EXPLOSION!"},
        {std::string(alert_builtin_text(AlertType::Shock)), language_spanish,
         "ATENCIÓN: SACUDIDAS"},
        {std::string(alert_builtin_text(AlertType::EmptyCompartment)), language_french,
         std::string(localize("hud.empty_compartment", language_french))},
        {"SOMETHING ELSE", language_spanish, "SOMETHING ELSE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(localize_hud_text(c.english, c.language), c.expected);
    }
}

// With the fixture's 5-wide glyphs every character advances 6 columns.
TEST(HudText, GlyphsAdvanceByTheirWidthSpacesByNine) {
    const HudAssets assets = hud_test::fixture_assets();
    auto canvas = blank_canvas();
    // A starts at 8, B at 14, and the pen stands at 20 when the space adds 9, which puts C at 29.
    // The returned 34 is row 20 plus 14 for a single line.
    EXPECT_EQ(draw_text_block(assets, canvas, "AB C", 20, language_english), 34);
    const auto glyph = [](char c) { return color_of(casque_index(*hud_glyph_image(c))); };
    EXPECT_EQ(at(canvas, 8, 20), glyph('A'));
    EXPECT_EQ(at(canvas, 12, 29), glyph('A'));
    EXPECT_EQ(at(canvas, 13, 20), hud_test::background);
    EXPECT_EQ(at(canvas, 14, 20), glyph('B'));
    EXPECT_EQ(at(canvas, 29, 20), glyph('C')) << "20 + 9 after the space";
    EXPECT_EQ(at(canvas, 8, 30), hud_test::background);
    EXPECT_EQ(glyph('a'), glyph('A')) << "small letters use the capitals";
}

TEST(HudText, LineBreaksWrappingAndTheBottomLimit) {
    const HudAssets assets = hud_test::fixture_assets();
    // Lines are 11 rows apart and the last one adds 14. Starting at 129, A and B land on 129 and
    // 140, and C would land on 151, which is too low to draw. C still counts for the returned row:
    // 129 + 22 + 14 = 165.
    const struct {
        const char* name;
        std::string text;
        int row;
        int next_row;
        int last_drawn_row; // the top of the last line that shows
    } cases[] = {
        {"CR starts a line, LF is ignored", "AB\r\nCD", 16, 16 + 11 + 14, 27},
        {"a bare LF does nothing", "AB\nCD", 16, 16 + 14, 16},
        // 51 glyphs of 6 columns: x reaches 314 after the 51st, the 52nd wraps.
        {"past column 312 the line wraps", std::string(52, 'W'), 16, 16 + 11 + 14, 27},
        {"exactly filling the line does not wrap", std::string(51, 'W'), 16, 16 + 14, 16},
        {"lines below row 140 are not drawn", "A\r\nB\r\nC", 129, 129 + 22 + 14, 140},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto canvas = blank_canvas();
        EXPECT_EQ(draw_text_block(assets, canvas, c.text, c.row, language_english), c.next_row);
        EXPECT_NE(at(canvas, 8, c.last_drawn_row), hud_test::background);
        // A line is 10 rows high, so everything from last_drawn_row + 10 down to row 199 must be
        // untouched. For row 27 that is rows 37 to 199, 163 rows of 320 pixels.
        EXPECT_EQ(
            hud_test::count_in(canvas, hud_test::background, 0, c.last_drawn_row + 10, 320, 200),
            320 * (190 - c.last_drawn_row))
            << "nothing below the last line";
    }
}

TEST(HudText, AccentedLettersGetTheirMarkAboveTheBaseGlyph) {
    const HudAssets assets = hud_test::fixture_assets();
    const std::uint32_t e = color_of(casque_index(*hud_glyph_image('E')));
    // The glyph covers columns 8 to 12 from row 20 down, so its centre column is 10 and marks go
    // into the rows just above.
    const struct {
        const char* text;
        std::vector<std::pair<int, int>> marks; // pixels set above or below the glyph at x 8
    } cases[] = {
        {"E", {}},
        {"\xC3\x89", {{11, 19}}},          // acute: centre 10, one right, one up
        {"\xC3\x88", {{9, 19}}},           // grave
        {"\xC3\x8A", {{9, 19}, {11, 18}}}, // circumflex
        {"\xC3\x8B", {{9, 19}, {11, 19}}}, // diaeresis
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto canvas = blank_canvas();
        draw_text_block(assets, canvas, c.text, 20, language_english);
        EXPECT_EQ(at(canvas, 8, 20), e);
        int marked = 0;
        // Every drawn pixel above the glyph is counted. With the right total and each expected
        // position set, there can be no stray mark pixel.
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 320; ++x) {
                marked += at(canvas, x, y) != hud_test::background;
            }
        }
        EXPECT_EQ(marked, static_cast<int>(c.marks.size()));
        for (const auto& [x, y] : c.marks) {
            EXPECT_EQ(at(canvas, x, y), e);
        }
    }
}

TEST(HudText, TheLigatureDrawsOThenE) {
    const HudAssets assets = hud_test::fixture_assets();
    auto canvas = blank_canvas();
    // O fills columns 8 to 12 and E follows at 13 without the usual empty column, which comes only
    // after the pair: E ends at 17 and X starts at 19.
    draw_text_block(assets, canvas, "\xC5\x92X", 20, language_english);
    const auto glyph = [](char c) { return color_of(casque_index(*hud_glyph_image(c))); };
    EXPECT_EQ(at(canvas, 8, 20), glyph('O'));
    EXPECT_EQ(at(canvas, 13, 20), glyph('E'));
    EXPECT_EQ(at(canvas, 19, 20), glyph('X')) << "after O, E and one column";
}

TEST(HudText, AWrongCanvasIsLeftAlone) {
    const HudAssets assets = hud_test::fixture_assets();
    // A refused canvas returns the starting row unchanged, 16 and not 30, so the caller's layout
    // does not move on for text that was not drawn.
    std::vector<std::uint32_t> small(320 * 150, hud_test::background);
    EXPECT_EQ(draw_text_block(assets, small, "ABC", 16, language_english), 16);
    EXPECT_EQ(hud_test::count_in(small, hud_test::background, 0, 0, 320, 150), 320 * 150);
}

} // namespace
} // namespace korvalen
