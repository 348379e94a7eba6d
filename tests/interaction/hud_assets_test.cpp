/*
 * Checks that the HUD pictures load from a generated installation and that a faulty bank stops the
 * load with an exact message. The faults are made by loading a sprite bank from a private copy,
 * changing its image list and saving it back under the same name. The last test damages several
 * banks at once to see which check speaks first.
 */
#include "formats/spr.hpp"
#include "interaction/hud_assets.hpp"
#include "interaction/hud_fixture.hpp"
#include "support/installation.hpp"
#include "support/temp_dir.hpp"
#include "synth/spr_writer.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace korvalen {
namespace {

namespace fs = std::filesystem;

// The fallback text matches none of the expected messages, so a load that wrongly succeeds shows
// up as a failed comparison.
std::string error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(HudAssets, TheGeneratedInstallationLoads) {
    const fs::path data = hud_test::kit_data();
    // The palette number is taken from the same data folder as the pictures, so that the two
    // belong together.
    const HudAssets assets = load_hud_assets(data, hud_test::kit_palette_number(data));
    EXPECT_EQ(assets.casque.size(), casque::image_count);
    EXPECT_EQ(assets.drops.size(), drop_image_count);
    for (const SprBank& bank : assets.weapons.banks) {
        EXPECT_EQ(bank.images.size(), 4u);
    }
    // Alpha is the lowest byte of a colour, so 0xFF there means fully opaque.
    for (const std::uint32_t color : assets.colors) {
        EXPECT_EQ(color & 0xFFu, 0xFFu) << "palette colours are opaque";
    }
}

TEST(HudAssets, EachFaultyPictureStopsTheLoadWithItsMessage) {
    using Images = std::vector<SprImage>;
    // Each entry changes one thing in an otherwise good bank. The 87th image repeats the last one,
    // so the count is the sole fault, and the glyph 11 high keeps its width so that its height is
    // what gets refused. The fixed indices count on the bank having its full number of images.
    const struct {
        const char* name;
        const char* file;
        std::function<void(Images&)> change;
        const char* message;
    } cases[] = {
        {"85 CASQUE images", "CASQUE.SPR", [](Images& i) { i.pop_back(); },
         "Expected 86 CASQUE sprites"},
        {"87 CASQUE images", "CASQUE.SPR", [](Images& i) { i.push_back(i.back()); },
         "Expected 86 CASQUE sprites"},
        {"a glyph 11 high", "CASQUE.SPR",
         [](Images& i) { i[60] = hud_test::solid(i[60].width, 11, 1); }, "Invalid HUD font height"},
        {"an icon 33 wide", "CASQUE.SPR", [](Images& i) { i[39] = hud_test::solid(33, 10, 1); },
         "Invalid HUD icon/glyph dimensions"},
        {"a glyph 42 high", "CASQUE.SPR", [](Images& i) { i[85] = hud_test::solid(5, 42, 1); },
         "Invalid HUD icon/glyph dimensions"},
        {"a card indicator of another size", "CASQUE.SPR",
         [](Images& i) { i[37] = hud_test::solid(7, 11, 1); },
         "Unsupported original HUD sprite dimensions"},
        {"15 drops", "GOUTTE.SPR", [](Images& i) { i.pop_back(); }, "Expected16 GOUTTE images"},
        {"17 drops", "GOUTTE.SPR", [](Images& i) { i.push_back(i.back()); },
         "Expected16 GOUTTE images"},
        {"a drop 321 wide", "GOUTTE.SPR", [](Images& i) { i[3] = hud_test::solid(321, 2, 1); },
         "Invalid GOUTTE dimensions"},
        {"a drop 151 high", "GOUTTE.SPR", [](Images& i) { i[3] = hud_test::solid(2, 151, 1); },
         "Invalid GOUTTE dimensions"},
        {"a held weapon of another size", "ARME3.SPR",
         [](Images& i) { i[1] = hud_test::solid(27, 49, 1); },
         "Unsupported original HUD sprite dimensions"},
        {"three weapon pictures", "ARME2.SPR", [](Images& i) { i.pop_back(); },
         "Expected four original ARME sprites"},
    };
    testing_support::TempDir temp;
    const fs::path data_in = hud_test::kit_data();
    const int palette = hud_test::kit_palette_number(data_in);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name doubles as a folder name, so names must differ and be valid in a path.
        const fs::path root = temp.path() / c.name;
        // A fresh copy per case keeps one fault from hiding the next and leaves the shared
        // installation as it was for other tests.
        testing_support::copy_installation(testing_support::shared_installation(), root);
        const fs::path file = root / "DATA" / c.file;
        Images images = load_spr(file).images;
        c.change(images);
        fs::remove(file);
        synth::save_spr(file, images);
        EXPECT_EQ(error_of([&] { load_hud_assets(root / "DATA", palette); }), c.message);
    }
}

TEST(HudAssets, DropsAreCheckedBeforeThePanelAndThePanelBeforeTheWeapons) {
    using Images = std::vector<SprImage>;
    SprBank drops{{hud_test::solid(4, 4, 1)}};
    SprBank casque{std::vector<SprImage>(85, hud_test::solid(1, 1, 1))};
    // The count is checked for a bank that has images: one drop is refused, while none at all is
    // accepted.
    EXPECT_EQ(error_of([&] { check_drop_images(drops); }), "Expected16 GOUTTE images");
    EXPECT_EQ(error_of([&] { check_drop_images(SprBank{}); }), "(no error)")
        << "a bank without images leaves the drops out";
    EXPECT_EQ(error_of([&] { check_casque_images(casque); }), "Expected 86 CASQUE sprites");

    testing_support::TempDir temp;
    testing_support::copy_installation(testing_support::shared_installation(), temp.path());
    const fs::path data = temp.path() / "DATA";
    // One image is taken from each of three banks, so all of them are faulty. The load stops at
    // its first failure, and the message about the drops shows that they are checked ahead of the
    // other two.
    for (const char* file : {"GOUTTE.SPR", "CASQUE.SPR", "ARME0.SPR"}) {
        Images images = load_spr(data / file).images;
        images.pop_back();
        fs::remove(data / file);
        synth::save_spr(data / file, images);
    }
    EXPECT_EQ(error_of([&] { load_hud_assets(data, hud_test::kit_palette_number(data)); }),
              "Expected16 GOUTTE images");
}

} // namespace
} // namespace korvalen
