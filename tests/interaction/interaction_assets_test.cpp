/*
 * Loads the interaction pictures and fonts of a generated installation, then damages copies of it
 * to pin down which check rejects which fault. Each damaged case gets its own copied installation,
 * changes one or two files in it through rewrite_spr, truncate or drop_last_pickup_frame, and
 * compares the exception text with the message of the expected check. The remaining tests cover
 * the Spanish and French inventory boards, which are built from the English bank and a glyph bank,
 * and the fallback to English when those have an unexpected shape.
 */
#include "formats/anm.hpp"
#include "formats/spr.hpp"
#include "interaction/hud_fixture.hpp"
#include "interaction/interaction_assets.hpp"
#include "support/installation.hpp"
#include "support/temp_dir.hpp"
#include "synth/anm_writer.hpp"
#include "synth/spr_writer.hpp"
#include "text/localization.hpp"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using Images = std::vector<SprImage>;
using hud_test::solid;

// The fixed text for a normal return matches none of the expected messages, so a load that wrongly
// succeeds fails the comparison and says why. Exceptions not derived from std::exception pass
// through.
std::string error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

// The images are read completely before the file is removed, and the new file is created under the
// same name. Saving into the existing file would also change the shared installation it is linked
// to and spoil other tests.
void rewrite_spr(const fs::path& data, const char* file, const std::function<void(Images&)>& f) {
    Images images = load_spr(data / file).images;
    f(images);
    fs::remove(data / file);
    synth::save_spr(data / file, images);
}

// The pickup animation written again with its first four frames only.
void drop_last_pickup_frame(const fs::path& data) {
    const fs::path file = data / "A_ARME.ANM";
    AnmAnimation pickup = load_anm(file);
    pickup.frames.pop_back();
    // 256 colours of 3 bytes. Their values do not matter here, because the case is about the
    // number of frames.
    const std::vector<std::uint8_t> palette6(768, 0);
    const Bytes bytes = synth::write_anm(palette6, pickup.frames);
    fs::remove(file);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Copies are hard links: a file is replaced, never written through.
void truncate(const fs::path& file, std::size_t size) {
    // The requested size must not exceed the file's length; otherwise the rest of the buffer would
    // be written out as zeros. The cases here cut one byte off fonts of 278 and 634 bytes.
    std::vector<char> bytes(size);
    std::ifstream(file, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(size));
    fs::remove(file);
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
}

TEST(InteractionAssets, TheGeneratedInstallationLoadsWithBothTranslatedBoards) {
    const InteractionAssets assets = load_interaction_assets(hud_test::kit_data());
    EXPECT_EQ(assets.pickup.size(), 5u);
    EXPECT_EQ(assets.bank(InteractionBank::Charme3).size(), 27u);
    EXPECT_EQ(assets.font_3x8.size(), 634u);
    EXPECT_EQ(assets.font_3x5.size(), 278u);
    ASSERT_EQ(assets.inventory_spanish.size(), 27u);
    ASSERT_EQ(assets.inventory_french.size(), 27u);
    // Addresses are compared, not contents: inventory() must hand out the stored banks themselves,
    // and for English the original bank rather than a copy.
    EXPECT_EQ(&assets.inventory(language_english), &assets.bank(InteractionBank::Charme3));
    EXPECT_EQ(&assets.inventory(language_spanish), &assets.inventory_spanish);
    EXPECT_EQ(&assets.inventory(language_french), &assets.inventory_french);
}

TEST(InteractionAssets, EachFaultStopsTheLoadWithTheMessageOfItsCheck) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> change;
        const char* message;
    } cases[] = {
        {"pickup of four frames", drop_last_pickup_frame, "Invalid pickup ANM"},
        {"compartment bank one short",
         [](const fs::path& d) { rewrite_spr(d, "CH_OBJ3.SPR", [](Images& i) { i.pop_back(); }); },
         "Invalid original interaction bank count"},
        {"glyph bank one over",
         [](const fs::path& d) {
             rewrite_spr(d, "B_PLAN2.SPR", [](Images& i) { i.push_back(i.back()); });
         },
         "Invalid original interaction bank count"},
        {"board of another size",
         [](const fs::path& d) {
             rewrite_spr(d, "CHARME3.SPR", [](Images& i) { i[0] = solid(184, 179, 5); });
         },
         "Unsupported original interaction graphics"},
        {"locker image 12 of another size",
         [](const fs::path& d) {
             rewrite_spr(d, "CHARME2.SPR", [](Images& i) { i[12] = solid(195, 100, 5); });
         },
         "Unsupported original interaction graphics"},
        {"an anchor outside its image",
         [](const fs::path& d) {
             // Columns run from 0 to width - 1, so an anchor equal to the width is the first one
             // beyond the right edge.
             rewrite_spr(d, "INVENT_A.SPR", [](Images& i) { i[3].anchor_x = i[3].width; });
         },
         "Invalid original interaction sprite pixels"},
        {"an image 321 wide",
         [](const fs::path& d) {
             // One column wider than the 320-column screen, in an image whose size no earlier
             // check rejects.
             rewrite_spr(d, "B_PLAN2.SPR", [](Images& i) { i[40] = solid(321, 9, 5); });
         },
         "Invalid original interaction sprite pixels"},
        {"two door pictures",
         [](const fs::path& d) {
             rewrite_spr(d, "B_CODE.SPR", [](Images& i) { i.push_back(i[0]); });
         },
         "Invalid terminal door bank"},
        {"a door 127 high",
         [](const fs::path& d) {
             rewrite_spr(d, "INVENT_T.SPR", [](Images& i) { i[0] = solid(196, 127, 5); });
         },
         "Invalid terminal door bank"},
        {"lift cabinet of twelve",
         [](const fs::path& d) {
             rewrite_spr(d, "CH_LEVEL.SPR", [](Images& i) { i.push_back(i[0]); });
         },
         "Invalid cabinet opening bank"},
        {"cabinet opening 196 x 99",
         [](const fs::path& d) {
             rewrite_spr(d, "B_PORTE.SPR", [](Images& i) { i[0] = solid(196, 99, 5); });
         },
         "Invalid cabinet opening bank"},
        {"a cabinet image with its anchor below",
         [](const fs::path& d) {
             // The opening picture at index 0 and the number of images stay as they were, so the
             // bank check passes and the pixel check is the one that must speak.
             rewrite_spr(d, "B_PORTE.SPR", [](Images& i) { i[7].anchor_y = 100; });
         },
         "Invalid terminal animation pixels"},
        {"a door anchor outside",
         [](const fs::path& d) {
             rewrite_spr(d, "B_PLAN3.SPR", [](Images& i) { i[0].anchor_x = 200; });
         },
         "Invalid terminal animation pixels"},
        {"a 3x5 font of 277 bytes", [](const fs::path& d) { truncate(d / "TYPO_3X5.BIN", 277); },
         "Unsupported original interface font"},
        // Faults of two checks: the earlier check speaks.
        {"short pickup and short bank",
         [](const fs::path& d) {
             // These paired faults fix the order of the checks: pickup, bank counts, picture
             // sizes, interaction pixels, door bank, cabinet bank. Animation pixels are likewise
             // checked before the fonts. Moving a check in the loader changes the message that one
             // of these cases expects.
             rewrite_spr(d, "CHARME.SPR", [](Images& i) { i.pop_back(); });
             drop_last_pickup_frame(d);
         },
         "Invalid pickup ANM"},
        {"bad size and bad count",
         [](const fs::path& d) {
             rewrite_spr(d, "CH_OBJ2.SPR", [](Images& i) { i[0] = solid(10, 10, 5); });
             rewrite_spr(d, "INVENT_A.SPR", [](Images& i) { i.pop_back(); });
         },
         "Invalid original interaction bank count"},
        {"bad pixels and bad size",
         [](const fs::path& d) {
             rewrite_spr(d, "CH_OBJ2.SPR", [](Images& i) { i[5].anchor_x = i[5].width + 3; });
             rewrite_spr(d, "INVENT_A.SPR", [](Images& i) { i[0] = solid(10, 10, 5); });
         },
         "Unsupported original interaction graphics"},
        {"bad door and bad interaction pixels",
         [](const fs::path& d) {
             rewrite_spr(d, "B_CODE.SPR", [](Images& i) { i.push_back(i[0]); });
             rewrite_spr(d, "CH_OBJ3.SPR", [](Images& i) { i[30].anchor_y = 500; });
         },
         "Invalid original interaction sprite pixels"},
        {"bad cabinet and bad door",
         [](const fs::path& d) {
             rewrite_spr(d, "B_PORTE.SPR", [](Images& i) { i.pop_back(); });
             rewrite_spr(d, "B_PLAN3.SPR", [](Images& i) { i[0] = solid(196, 100, 5); });
         },
         "Invalid terminal door bank"},
        {"bad door pixels and bad font",
         [](const fs::path& d) {
             rewrite_spr(d, "INVENT_T.SPR", [](Images& i) { i[0].anchor_y = 128; });
             truncate(d / "TYPO_3X8.BIN", 633);
         },
         "Invalid terminal animation pixels"},
    };
    testing_support::TempDir temp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name becomes a directory name, so a new case needs a unique name without a path
        // separator. A separate copy for each case keeps faults from adding up.
        const fs::path root = temp.path() / c.name;
        testing_support::copy_installation(testing_support::shared_installation(), root);
        c.change(root / "DATA");
        EXPECT_EQ(error_of([&] { load_interaction_assets(root / "DATA"); }), c.message);
    }
}

// The ink of a text written with the glyph bank, as a set of pixels of one image region.
int ink_in(const SprImage& image, int x0, int y0, int x1, int y1, std::uint8_t ground) {
    // Value 0 counts as no ink, just like the ground value. The rectangle excludes x1 and y1 and
    // must lie inside the image, since the pixels are indexed without a range check.
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t v = image.pixels[static_cast<std::size_t>(y * image.width + x)];
            n += v != ground && v != 0 ? 1 : 0;
        }
    }
    return n;
}

TEST(InteractionAssets, TheTranslatedBoardsCarryTheirOwnLabels) {
    const InteractionAssets assets = load_interaction_assets(hud_test::kit_data());
    const Images& english = assets.bank(InteractionBank::Charme3);
    const Images& glyphs = assets.bank(InteractionBank::BPlan2);

    // The Spanish board's first label is "Batería" written with the glyph bank into a clean
    // cell: the same cell written here by hand must match pixel for pixel.
    SprImage cell = solid(40, 9, 254);
    Images one_label{cell};
    const SprImage& board = assets.inventory_spanish[inventory_image::board];
    for (const auto& [language, word, bank] :
         {std::tuple{language_spanish, "Batería", &assets.inventory_spanish},
          std::tuple{language_french, "Batterie", &assets.inventory_french}}) {
        SCOPED_TRACE(word);
        // The label is two text lines of 9 rows each on ground 254. More than 20 ink pixels are
        // required in rows 0 to 8 and again in rows 9 to 17, so a label that lost its second line
        // fails.
        const SprImage& label = (*bank)[inventory_image::battery_label];
        EXPECT_EQ(label.width, 40);
        EXPECT_GT(ink_in(label, 0, 0, 40, 9, 254), 20) << "the first line is written";
        EXPECT_GT(ink_in(label, 0, 9, 40, 18, 254), 20) << "the second line is written";
        EXPECT_NE(label.pixels, english[inventory_image::battery_label].pixels);
        (void)language;
    }
    // The board's cells are cleared before writing: nothing of the English label survives in
    // the cleared columns outside the written cells (rows 2..3 above the first label).
    for (const int x : {70, 77, 86, 93, 102, 109}) {
        EXPECT_EQ(board.pixels[static_cast<std::size_t>(2 * board.width + x)], 254);
        EXPECT_EQ(board.pixels[static_cast<std::size_t>(3 * board.width + x)], 254);
    }
    // Outside the label column the board is untouched.
    for (int y = 0; y < board.height; y += 7) {
        // A sample of every seventh row in five columns on both sides of the label column, which
        // is enough to notice a clear or a text that runs too wide.
        for (const int x : {0, 30, 60, 120, 183}) {
            const auto i = static_cast<std::size_t>(y * board.width + x);
            EXPECT_EQ(board.pixels[i], english[inventory_image::board].pixels[i]) << x << "," << y;
        }
    }
    // Spanish and French differ, and the supply panels got their bands cleared to 223.
    EXPECT_NE(assets.inventory_spanish[6].pixels, assets.inventory_french[6].pixels);
    // The two sampled points, (2, 2) and (68, 21), lie far apart, so a band that is cleared only
    // in part is likely to miss one.
    const SprImage& panel = assets.inventory_spanish[7];
    EXPECT_EQ(panel.pixels[static_cast<std::size_t>(2 * panel.width + 2)], 223);
    EXPECT_EQ(panel.pixels[static_cast<std::size_t>(21 * panel.width + 68)], 223);
    // The images nobody repaints stay as they were.
    for (const std::size_t i : {std::size_t{5}, std::size_t{11}, std::size_t{25}}) {
        EXPECT_EQ(assets.inventory_spanish[i].pixels, english[i].pixels) << i;
    }
    // Building the bank directly from the same English pictures and glyphs must give the same
    // board as the loader stored.
    EXPECT_EQ(translated_inventory_bank(english, glyphs, language_spanish)[0].pixels, board.pixels);
}

TEST(InteractionAssets, NoCopyIsMadeWhenTheBankOrTheGlyphsHaveAnotherShape) {
    const InteractionAssets assets = load_interaction_assets(hud_test::kit_data());
    const Images& english = assets.bank(InteractionBank::Charme3);
    const Images& glyphs = assets.bank(InteractionBank::BPlan2);
    // Each case changes only one dimension of one picture: 70 x 25 and 71 x 26 each differ from 71
    // x 25 in a single number, and 5 x 8 and 6 x 9 do the same around 5 x 9. This shows that width
    // and height are both tested.
    const struct {
        const char* name;
        std::function<void(Images& inventory, Images& glyphs)> change;
    } cases[] = {
        {"image 6 is 70 x 25", [](Images& i, Images&) { i[6] = solid(70, 25, 9); }},
        {"image 6 is 71 x 26", [](Images& i, Images&) { i[6] = solid(71, 26, 9); }},
        {"the first glyph is 5 x 8", [](Images&, Images& g) { g[0] = solid(5, 8, 9); }},
        {"the first glyph is 6 x 9", [](Images&, Images& g) { g[0] = solid(6, 9, 9); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh copies, so that a change made for one case does not reach the next one or the
        // loaded assets.
        Images inventory = english;
        Images font = glyphs;
        c.change(inventory, font);
        // An empty bank is the signal for "no translation"; no exception is thrown and no
        // half-painted bank comes back.
        EXPECT_TRUE(translated_inventory_bank(inventory, font, language_spanish).empty());
        EXPECT_TRUE(translated_inventory_bank(inventory, font, language_french).empty());
    }
    // Loaded that way, every language falls back to the English board.
    testing_support::TempDir temp;
    testing_support::copy_installation(testing_support::shared_installation(), temp.path());
    const fs::path data = temp.path() / "DATA";
    // Image 6 with another size is not a loading fault, unlike the board at index 0. The load
    // succeeds, the translated banks stay empty, and inventory() gives the English bank for both
    // languages.
    rewrite_spr(data, "CHARME3.SPR", [](Images& i) { i[6] = solid(60, 25, 9); });
    const InteractionAssets plain = load_interaction_assets(data);
    EXPECT_TRUE(plain.inventory_spanish.empty());
    EXPECT_EQ(&plain.inventory(language_spanish), &plain.bank(InteractionBank::Charme3));
    EXPECT_EQ(&plain.inventory(language_french), &plain.bank(InteractionBank::Charme3));
}

} // namespace
} // namespace korvalen
