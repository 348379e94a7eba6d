/*
 * Checks the wall animation clock and the loading of the textures it animates. Elapsed seconds
 * become a 16-bit tick of 100 ms, and the tick decides which overlay is pasted onto an animated
 * texture. Loading a bank applies tick 0 and resets the preview. Missing overlays leave static
 * textures and a missing bank leaves flat colours, each with a message on the error stream.
 */
#include "game/animation.hpp"
#include "game/level_assets.hpp"
#include "render/render_scene.hpp"
#include "support/temp_dir.hpp"
#include "synth/palette_writer.hpp"
#include "synth/texture_writer.hpp"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace korvalen {
namespace {

using render_test::distinct_overlays;
using render_test::pasted;
using render_test::pattern_texture;
using render_test::wall_textures;

TEST(WallAnimation, TickOfTheClock) {
    EXPECT_EQ(wall_animation_tick(0), 0);
    EXPECT_EQ(wall_animation_tick(0.1), 1);
    EXPECT_EQ(wall_animation_tick(0.3), 3); // 2.9999999999999996 before the nudge
    // This is 0.999 of a tick and must stay at 0, which limits how large the nudge may be.
    EXPECT_EQ(wall_animation_tick(0.0999), 0);
    EXPECT_EQ(wall_animation_tick(6553.5), 65535);
    EXPECT_EQ(wall_animation_tick(6553.6), 0);
}

TEST(WallMaterialSet, WindowTitleTellsTheMaterials) {
    WallMaterialSet set;
    // An empty texture list alone selects this title. With textures loaded, preview_enabled
    // decides between the other two, and the 53 is the last index of 54 textures.
    EXPECT_EQ(window_title(set), "In Korvalen Port | flat wall colors");
    set.textures = wall_textures(54);
    set.preview_enabled = true;
    set.preview_index = 7;
    EXPECT_EQ(window_title(set),
              "In Korvalen Port | PROVISIONAL texture 7/53 | PgDn/PgUp: select | TAB: 2D/3D");
    set.preview_enabled = false;
    EXPECT_EQ(window_title(set),
              "In Korvalen Port | original wall materials | TAB: 2D/3D | PgDn/PgUp: preview");
}

TEST(WallAnimation, AdvancesOnTheHundredMillisecondTick) {
    WallMaterialSet set;
    set.textures = wall_textures(54);
    set.overlays = distinct_overlays();
    apply_wall_animation(set, 0);
    WallClock clock;
    // A copy, not a reference, because advancing repaints the texture in place and the comparison
    // would otherwise be with itself.
    const Texture at_tick_0 = set.textures[12];
    advance_wall_animation(set, clock, 0.05);
    EXPECT_EQ(clock.seconds, 0.05);
    EXPECT_EQ(set.textures[12].texels, at_tick_0.texels);
    advance_wall_animation(set, clock, 0.05);
    EXPECT_EQ(clock.seconds, 0.1);
    // The second 0.05 s completes tick 1, which moves texture 12 from overlay 4 to overlay 5.
    EXPECT_TRUE(pasted(set.textures[12], set.overlays[5], 10, 25));
    // Zero, negative and non-finite steps leave the clock alone. A NaN or infinity added once
    // would stay in the sum for good.
    for (const double ignored :
         {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        advance_wall_animation(set, clock, ignored);
        EXPECT_EQ(clock.seconds, 0.1) << ignored;
    }
    // The clock wraps at 6553.6 s, where the 16-bit tick wraps too.
    clock.seconds = 6553.55;
    // 6553.55 + 0.1 = 6553.65, less one period of 6553.6 leaves 0.05. The next step spans three
    // more periods, so a single subtraction would not be enough to reach 0.15.
    advance_wall_animation(set, clock, 0.1);
    EXPECT_NEAR(clock.seconds, 0.05, 1e-9);
    advance_wall_animation(set, clock, 6553.6 * 3 + 0.1);
    EXPECT_NEAR(clock.seconds, 0.15, 1e-9);
    // Without overlays the clock stands still.
    WallMaterialSet still;
    WallClock still_clock;
    still.textures = wall_textures(54);
    advance_wall_animation(still, still_clock, 1.0);
    EXPECT_EQ(still_clock.seconds, 0.0);
}

class LoadWallMaterials : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    std::ostringstream out;
    std::ostringstream err;

    void write_bank(int bank, bool overlays) {
        // The palette is number 2, which is why the load calls below pass 2.
        synth::save_pal(dir.path() / "PAL2.PAL", synth::ramp_palette());
        synth::save_wall_bank(dir.path(), bank, synth::sample_wall_textures(bank));
        if (overlays) {
            synth::save_wall_overlays(dir.path(), synth::sample_wall_overlays());
        }
    }
    // Turns an exception into its text, so that a test can take the loader's own wording and look
    // for it inside the longer warning.
    std::string error_of(const std::function<void()>& load) {
        try {
            load();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no error";
    }
};

TEST_F(LoadWallMaterials, LoadsTexturesAndOverlaysAndReportsThem) {
    write_bank(1, true);
    WallMaterialSet set;
    // Leftovers of an earlier preview, set so that the load can be seen to clear them.
    set.preview_enabled = true;
    set.preview_index = 9;
    load_wall_materials(set, dir.path(), 1, 2, out, err);
    EXPECT_EQ(out.str(),
              "Loaded DALLE1 / PAL2: 54 textures, 60x74. Original wall selection: type & 0xFF.\n"
              "PgDn/PgUp: override with a PROVISIONAL single-texture preview.\n"
              "Animated wall materials: 11, 12, 13 (ADALLE). Global tick: provisional 100 ms.\n");
    EXPECT_EQ(err.str(), "");
    ASSERT_EQ(set.textures.size(), 54u);
    ASSERT_EQ(set.overlays.size(), 20u);
    EXPECT_FALSE(set.preview_enabled);
    EXPECT_EQ(set.preview_index, 0u);
    EXPECT_TRUE(pasted(set.textures[12], set.overlays[4], 10, 25)); // tick 0 applied
}

TEST_F(LoadWallMaterials, TheShortBankStillAnimates) {
    write_bank(5, true);
    WallMaterialSet set;
    load_wall_materials(set, dir.path(), 5, 2, out, err);
    // This bank has 35 textures instead of 54, yet the overlays still load without a warning.
    EXPECT_EQ(set.textures.size(), 35u);
    EXPECT_EQ(set.overlays.size(), 20u);
    EXPECT_EQ(err.str(), "");
}

TEST_F(LoadWallMaterials, MissingOverlaysKeepStaticTextures) {
    write_bank(1, false);
    const std::string why = error_of([&] { load_wall_overlays(dir.path(), 2); });
    WallMaterialSet set;
    load_wall_materials(set, dir.path(), 1, 2, out, err);
    EXPECT_EQ(set.textures.size(), 54u);
    EXPECT_TRUE(set.overlays.empty());
    EXPECT_EQ(err.str(),
              "Wall animations unavailable: " + why + ". Keeping static DALLE materials.\n");
    EXPECT_EQ(out.str().find("Animated"), std::string::npos);
}

TEST_F(LoadWallMaterials, MissingBankMeansFlatColours) {
    write_bank(1, true);
    const std::string why = error_of([&] { load_wall_bank(dir.path(), 3, 2); });
    WallMaterialSet set;
    // Textures from an earlier load must not survive a failed one. The overlays on disk are good,
    // but with no bank to paste them on the set ends up without them too.
    set.textures = wall_textures(54);
    load_wall_materials(set, dir.path(), 3, 2, out, err);
    EXPECT_TRUE(set.textures.empty());
    EXPECT_TRUE(set.overlays.empty());
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "Wall textures unavailable: " + why + ". Using flat wall colors.\n");
    EXPECT_EQ(window_title(set), "In Korvalen Port | flat wall colors");
}

} // namespace
} // namespace korvalen
