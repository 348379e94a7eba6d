/*
 * Writes palettes and sprite banks with the synthetic writers and reads them back with the
 * loaders. A palette survives unchanged only if its components are values the 6-bit expansion can
 * produce; others come back as the nearest such value. Sprite banks must keep sizes, anchors and
 * pixels exactly, whether parsed from memory or loaded from a file.
 */
#include "formats/palette.hpp"
#include "formats/spr.hpp"
#include "support/temp_dir.hpp"
#include "synth/palette_writer.hpp"
#include "synth/spr_writer.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace korvalen {
namespace {

using testing_support::TempDir;

// Adding 31, the whole half of 63, rounds to the nearest: 31 gives 125 and 32 gives 130. Results
// are at least 4 apart, so no two stored values share an expansion and the inverse is exact.
int expand6(int v) {
    return (v * 255 + 31) / 63;
}

TEST(PaletteWriter, InvertsTheExpansionExactly) {
    for (int v = 0; v < 64; ++v) {
        EXPECT_EQ(synth::to_palette6(static_cast<std::uint8_t>(expand6(v))), v);
    }
}

TEST(PaletteWriter, PicksTheNearestValueBetweenExpansions) {
    struct Case {
        std::uint8_t value;
        std::uint8_t stored;
    };
    // Expansions near these: 0, 4, 8, ..., 125, 130, ..., 251, 255; a tie keeps the lower.
    const Case cases[] = {{1, 0}, {2, 0}, {3, 1}, {127, 31}, {128, 32}, {253, 62}, {254, 63}};
    // 127 is 2 away from 125 and 3 from 130, so it is stored as 31. 253 is 2 away from both 251
    // and 255 and takes the lower, 62.
    for (const Case& c : cases) {
        EXPECT_EQ(synth::to_palette6(c.value), c.stored) << int(c.value);
    }
}

TEST(PaletteWriter, RoundTripsThroughLoadPal) {
    TempDir dir;
    const Palette ramp = synth::ramp_palette();
    synth::save_pal(dir.path() / "PAL1.PAL", ramp);
    EXPECT_EQ(load_pal(dir.path() / "PAL1.PAL"), ramp);

    Palette odd;
    odd.colors[0] = {1, 128, 254};
    synth::save_pal(dir.path() / "PAL2.PAL", odd);
    EXPECT_EQ(load_pal(dir.path() / "PAL2.PAL").colors[0], (Rgb{0, 130, 255}));
}

void expect_same_image(const SprImage& read, const SprImage& written) {
    EXPECT_EQ(read.width, written.width);
    EXPECT_EQ(read.height, written.height);
    EXPECT_EQ(read.anchor_x, written.anchor_x);
    EXPECT_EQ(read.anchor_y, written.anchor_y);
    EXPECT_EQ(read.pixels, written.pixels);
}

std::vector<SprImage> varied_images() {
    SprImage far_anchor = synth::counting_image(1, 1, 9);
    // 65535 is the largest value the 16-bit field can hold.
    far_anchor.anchor_x = 65535; // anchors are not checked against the size
    far_anchor.anchor_y = 300;
    SprImage wide = synth::counting_image(300, 2, 17); // sizes above one byte
    wide.anchor_x = 150;
    return {far_anchor, synth::counting_image(5, 3), wide, synth::counting_image(1, 40, 200)};
}

TEST(SprWriter, RoundTripsThroughParseAndLoad) {
    TempDir dir;
    const std::vector<SprImage> images = varied_images();
    const Bytes bytes = synth::write_spr(images);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 0);

    synth::save_spr(dir.path() / "BANK.SPR", images);
    for (const SprBank& bank : {parse_spr(bytes), load_spr(dir.path() / "BANK.SPR")}) {
        // A wrong count ends the test here, before the loop could index past the end of a shorter
        // bank.
        ASSERT_EQ(bank.images.size(), images.size());
        for (std::size_t i = 0; i < images.size(); ++i) {
            SCOPED_TRACE(i);
            expect_same_image(bank.images[i], images[i]);
        }
    }
}

TEST(SprWriter, ColoursSpritesWithEveryPaletteEntryIncludingZero) {
    const Palette palette = synth::ramp_palette();
    const std::vector<SprImage> images{synth::counting_image(16, 16)}; // indices 0..255
    const std::vector<Sprite> sprites = make_sprites(synth::write_spr(images), palette);
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].indices, images[0].pixels);
    // Pixel i holds index i, so the sprite's colours must repeat the palette in order.
    for (std::size_t i = 0; i < 256; ++i) {
        ASSERT_EQ(sprites[0].colors[i], palette.colors[i]) << i;
    }
}

} // namespace
} // namespace korvalen
