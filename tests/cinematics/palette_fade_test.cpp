/*
 * Checks fade_palette on whole palettes of 32-bit colours with alpha in the low byte. One test
 * fades a single grey entry by many percentages, the other fills all 256 entries with differing
 * channels. Below 100 percent the alpha comes back as 0xFF, while at 100 and above the palette
 * returns untouched.
 */
#include "cinematics/palette_fade.hpp"

#include <cstdint>
#include <gtest/gtest.h>

namespace korvalen {
namespace {

std::uint32_t grey(std::uint32_t level) {
    return level << 24 | level << 16 | level << 8 | 0xFFu;
}

TEST(FadePalette, ComponentsStepThroughTheSixBitDac) {
    struct Case {
        int percent;
        std::uint32_t component;
        std::uint32_t faded;
    };
    // Each component drops to six bits, is scaled with truncation and widened again by repeating
    // its top bits. So 255 at 50 percent goes 63, 31, then 124 + 1 = 125.
    const Case cases[] = {
        {0, 255, 0}, {50, 255, 125}, {50, 130, 65}, {96, 255, 243}, {99, 4, 0},
        {99, 8, 4},  {50, 0, 0},     {1, 255, 0},   {-20, 255, 0}, // held to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.percent << "% of " << c.component);
        CinematicPalette palette{};
        palette[7] = grey(c.component);
        EXPECT_EQ(fade_palette(palette, c.percent)[7], grey(c.faded));
    }
}

TEST(FadePalette, ChannelsFadeIndependentlyAndFullLeavesThePaletteAlone) {
    CinematicPalette palette{};
    for (std::uint32_t i = 0; i < palette.size(); ++i) {
        // Values that are not on the DAC's grid, and an alpha that is not opaque.
        palette[i] = (255 - i) << 24 | i << 16 | (i * 7 % 256) << 8 | 0x80u;
    }
    EXPECT_EQ(fade_palette(palette, 100), palette);
    EXPECT_EQ(fade_palette(palette, 250), palette);

    const CinematicPalette black = fade_palette(palette, 0);
    const CinematicPalette half = fade_palette(palette, 50);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        EXPECT_EQ(black[i], 0x000000FFu);
    }
    palette[1] = 0xFF8200FFu; // 63, 32, 0 in six bits
    EXPECT_EQ(fade_palette(palette, 50)[1], 0x7D4100FFu);
    EXPECT_EQ(half[0] & 0xFFu, 0xFFu);
}

} // namespace
} // namespace korvalen
