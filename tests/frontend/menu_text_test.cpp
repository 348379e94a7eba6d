/*
 * Checks menu text from single bytes up to painted lines, using a made-up glyph bank and no
 * window. The bank goes through menu_font_glyphs, which refuses malformed banks and yields the
 * glyphs; their widths alone drive layout_menu_text, and paint_menu_line joins glyphs and layout
 * into a picture with a margin for accent marks. Glyph widths follow the 3 + g % 5 pattern, so
 * expected positions can be worked out by hand.
 */
#include "frontend/menu_text.hpp"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvalen {
namespace {

SprImage solid(int width, int height, std::uint8_t index) {
    return {width, height, 0, 0,
            std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), index)};
}

// A bank shaped like CASQUE.SPR: 42 images of anything, then glyph g (0..43) 3 + g % 5 wide.
SprBank font_bank() {
    SprBank bank;
    // These 40x40 images break the glyph limits on purpose: if glyph checking started before image
    // 42, the bank would be refused.
    for (std::size_t i = 0; i < menu_font_first_image; ++i) {
        bank.images.push_back(solid(40, 40, 7));
    }
    for (int g = 0; g < static_cast<int>(menu_font_glyph_count); ++g) {
        bank.images.push_back(solid(3 + g % 5, menu_font_height, 9));
    }
    return bank;
}

std::vector<int> font_widths() {
    std::vector<int> widths;
    for (const SprImage& glyph : menu_font_glyphs(font_bank())) {
        widths.push_back(glyph.width);
    }
    return widths;
}

TEST(MenuText, CharactersMapToTheHelmetGlyphs) {
    struct Case {
        char byte;
        std::optional<int> glyph;
    };
    // Both ends of the letter and digit runs are tried, and lower case must fold onto the
    // upper-case glyphs. Bytes without a glyph give nullopt, not a substitute glyph.
    const Case cases[] = {
        {'A', 0},           {'Z', 25}, {'a', 0},  {'z', 25},           {'0', 26},
        {'9', 35},          {'?', 36}, {'!', 37}, {'\'', 38},          {'.', 39},
        {',', 40},          {':', 41}, {'-', 42}, {' ', std::nullopt}, {'/', std::nullopt},
        {'%', std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.byte));
        EXPECT_EQ(menu_glyph(static_cast<std::uint8_t>(c.byte)), c.glyph);
    }
}

TEST(MenuText, FontBankIsChecked) {
    struct Case {
        const char* name;
        std::function<void(SprBank&)> change;
        const char* message;
    };
    // Each case spoils one thing in a bank that is otherwise valid. A valid bank holds 42 + 44 =
    // 86 images, so 85 and 87 straddle the count, and images 42 and 85 are the first and last
    // glyphs.
    const Case cases[] = {
        {"85 images", [](SprBank& b) { b.images.pop_back(); }, "Invalid CASQUE.SPR font bank"},
        {"87 images", [](SprBank& b) { b.images.push_back(b.images.back()); },
         "Invalid CASQUE.SPR font bank"},
        {"a glyph 11 high", [](SprBank& b) { b.images[50] = solid(5, 11, 9); },
         "Invalid original font glyph"},
        {"a glyph 9 high", [](SprBank& b) { b.images[85] = solid(5, 9, 9); },
         "Invalid original font glyph"},
        {"a glyph 33 wide", [](SprBank& b) { b.images[42] = solid(33, 10, 9); },
         "Invalid original font glyph"},
        {"a glyph short of pixels", [](SprBank& b) { b.images[60].pixels.pop_back(); },
         "Invalid original font glyph"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SprBank bank = font_bank();
        c.change(bank);
        try {
            menu_font_glyphs(std::move(bank));
            // Without this line a bank that was wrongly accepted would pass unnoticed, since the
            // only comparison sits in the catch block.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // Widths 32 and 1 must be accepted; with the refused 33 above, this pins the upper limit at
    // 32.
    SprBank widest = font_bank();
    widest.images[42] = solid(32, 10, 9);
    widest.images[43] = solid(1, 10, 9);
    EXPECT_EQ(menu_font_glyphs(std::move(widest)).size(), menu_font_glyph_count);
}

TEST(MenuText, GlyphsBecomeWhiteWithSoftEdges) {
    const SprImage glyph{3, 1, 0, 0, {0, menu_font_soft_index, 5}};
    EXPECT_EQ(menu_glyph_pixels(glyph, false),
              (std::vector<std::uint32_t>{0x00000000u, 0xFFFFFFA5u, 0xFFFFFFFFu}));
    // A half turn reverses the row-by-row pixel order: the soft pixel at (1, 1) comes out first
    // and the solid one at (0, 0) last.
    const SprImage tall{2, 2, 0, 0, {1, 0, 0, menu_font_soft_index}};
    EXPECT_EQ(menu_glyph_pixels(tall, true),
              (std::vector<std::uint32_t>{0xFFFFFFA5u, 0, 0, 0xFFFFFFFFu}))
        << "turned by half a turn";
}

TEST(MenuText, LinesAdvanceByGlyphWidthPlusOne) {
    const std::vector<int> widths = font_widths();
    // A is glyph 0 (3 wide), B glyph 1 (4 wide), E glyph 4 (7 wide), O glyph 14 (7 wide).
    const MenuTextLayout ab = layout_menu_text(widths, "A B");
    // The blank moves the pen but adds no entry. A advances 3 + 1 = 4 and the blank 9, so B starts
    // at 13; B's own 4 + 1 brings the width to 18, its trailing gap included.
    ASSERT_EQ(ab.chars.size(), 2u);
    EXPECT_EQ(ab.chars[0].x, 0);
    EXPECT_EQ(ab.chars[1].x, 4 + menu_font_blank_advance);
    EXPECT_EQ(ab.width, 4 + 9 + 5);
    EXPECT_EQ(ab.height, menu_font_height);
    EXPECT_EQ(layout_menu_text(widths, "a%b").width, 18) << "no glyph: a blank's advance";
}

TEST(MenuText, AccentsAndLigaturesOfTheTranslations) {
    const std::vector<int> widths = font_widths();
    const MenuTextLayout video = layout_menu_text(widths, "VIDÉO");
    ASSERT_EQ(video.chars.size(), 5u);
    EXPECT_EQ(video.chars[3].glyph, 4);
    EXPECT_EQ(video.chars[3].accent, Accent::Acute);

    // Œ: the O, then the E right against it, then the gap.
    const MenuTextLayout oeuvre = layout_menu_text(widths, "ŒA");
    // O is 7 wide and E follows at 7 with no gap. E ends at 14, and the usual gap of one puts A at
    // 15.
    ASSERT_EQ(oeuvre.chars.size(), 3u);
    EXPECT_EQ(oeuvre.chars[0].glyph, 14);
    EXPECT_EQ(oeuvre.chars[1].glyph, 4);
    EXPECT_EQ(oeuvre.chars[1].x, 7);
    EXPECT_EQ(oeuvre.chars[2].x, 15);

    const MenuTextLayout question = layout_menu_text(widths, "¿");
    ASSERT_EQ(question.chars.size(), 1u);
    EXPECT_EQ(question.chars[0].glyph, 36);
    EXPECT_EQ(question.chars[0].accent, Accent::Inverted);
}

TEST(MenuText, LinePicturesHoldTurnedGlyphsAndMarks) {
    std::vector<SprImage> glyphs = menu_font_glyphs(font_bank());
    SprImage& question = glyphs[36]; // 4 wide: one pixel in its top-left corner
    std::fill(question.pixels.begin(), question.pixels.end(), 0);
    question.pixels[0] = 9;
    // Takes coordinates relative to the text's own top-left corner, so a mark above the letter has
    // a negative y that still falls inside the picture's margin.
    const auto at = [](const MenuLinePicture& p, int x, int y) {
        return p.pixels[static_cast<std::size_t>((y + menu_line_margin) * p.width + x +
                                                 menu_line_margin)];
    };

    // The layout's widths come from a fresh bank, which still fits because only pixels of the
    // question mark were changed, not its size.
    const MenuLinePicture turned = paint_menu_line(glyphs, layout_menu_text(font_widths(), "¿"));
    EXPECT_EQ(turned.width, 5 + 2 * menu_line_margin);
    EXPECT_EQ(turned.height, menu_font_height + 2 * menu_line_margin);
    EXPECT_EQ(at(turned, 0, 0), 0u);
    EXPECT_EQ(at(turned, 3, 9), 0xFFFFFFFFu) << "the corner pixel, half a turn round";

    // É: E is 7 wide, so its acute mark rises from column 3 into the margin.
    const MenuLinePicture acute = paint_menu_line(glyphs, layout_menu_text(font_widths(), "É"));
    EXPECT_EQ(at(acute, 3, -1), 0xFFFFFFFFu);
    EXPECT_EQ(at(acute, 4, -2), 0xFFFFFFFFu);
    EXPECT_EQ(at(acute, 2, -1), 0u);
}

TEST(MenuText, DebugFontPlacesEveryCharacterEightApart) {
    // An empty width list selects the debug font. Entries then carry the base letter instead of a
    // glyph, and the blank gets an entry too: three characters of 8 make 24.
    const MenuTextLayout line = layout_menu_text({}, "É O");
    ASSERT_EQ(line.chars.size(), 3u);
    EXPECT_EQ(line.chars[0].base, 'E');
    EXPECT_EQ(line.chars[0].accent, Accent::Acute);
    EXPECT_EQ(line.chars[0].glyph, std::nullopt);
    EXPECT_EQ(line.chars[2].x, 16);
    EXPECT_EQ(line.width, 24);
    EXPECT_EQ(line.height, menu_debug_font_size);
}

TEST(MenuText, MarksSitAboveOrUnderTheLetter) {
    for (const Accent accent :
         {Accent::Acute, Accent::Grave, Accent::Circumflex, Accent::Tilde, Accent::Diaeresis}) {
        SCOPED_TRACE(static_cast<int>(accent));
        const std::vector<MarkPixel> mark = accent_mark(accent, 5, 10);
        ASSERT_FALSE(mark.empty());
        for (const MarkPixel& p : mark) {
            EXPECT_LT(p.y, 0);
            EXPECT_GE(p.x, 0);
            EXPECT_LT(p.x, 5);
        }
    }
    for (const MarkPixel& p : accent_mark(Accent::Cedilla, 5, 10)) {
        EXPECT_GE(p.y, 10);
    }
    // Inverted has no mark pixels because it is drawn by turning the glyph itself.
    EXPECT_TRUE(accent_mark(Accent::None, 5, 10).empty());
    EXPECT_TRUE(accent_mark(Accent::Inverted, 5, 10).empty());
}

} // namespace
} // namespace korvalen
