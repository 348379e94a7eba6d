/*
 * Checks a generated installation on disk by putting its files through the loaders and comparing
 * the results with the checklist's rules. The tests share one installation, written on the first
 * call of installation_dir and only read afterwards. Which bank files are needed, and how many
 * sprites they must hold, follows from the levels in GAME.LAB. The last test writes a second
 * installation from the same seed and compares the two trees byte by byte.
 */
#include "formats/anm.hpp"
#include "formats/dss.hpp"
#include "formats/exe_text.hpp"
#include "formats/interface_font.hpp"
#include "formats/level_file.hpp"
#include "formats/palette.hpp"
#include "formats/spr.hpp"
#include "formats/texture_bank.hpp"
#include "installation_fixture.hpp"
#include "synth/content_catalog.hpp"
#include "synth/installation_checklist.hpp"
#include "synth/levels.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace korvalen::synth {
namespace {

namespace fs = std::filesystem;
using testing::data_dir;
using testing::installation_dir;

// Being at namespace scope, it is destroyed only when the process exits, after the tests have run.
// Its destructor works the path out again from the process id instead of calling installation_dir,
// so a run that needed no installation does not generate one on the way out.
const testing::InstallationCleanup cleanup;

// Loads one sprite bank and holds it to its rule. The trace adds the file name to each failure,
// since the messages inside give only the image number.
void expect_bank_meets(const checklist::SprRule& rule) {
    SCOPED_TRACE(std::string(rule.file));
    const SprBank bank = load_spr(data_dir() / std::string(rule.file));
    const int count = static_cast<int>(bank.images.size());
    EXPECT_GE(count, rule.min_images);
    // A maximum of 0 means that the rule sets no upper limit.
    if (rule.max_images != 0) {
        EXPECT_LE(count, rule.max_images);
    }
    for (int i = 0; i < count; ++i) {
        const SprImage& img = bank.images[static_cast<std::size_t>(i)];
        EXPECT_LE(img.width, rule.max_width) << "image " << i;
        EXPECT_LE(img.height, rule.max_height) << "image " << i;
        EXPECT_LE(img.anchor_x, 320) << "image " << i;
        EXPECT_LE(img.anchor_y, 200) << "image " << i;
        if (rule.zero_anchors) {
            EXPECT_EQ(img.anchor_x, 0) << "image " << i;
            EXPECT_EQ(img.anchor_y, 0) << "image " << i;
        }
        // Strictly less, because an anchor equal to the width or height already lies one pixel
        // past the image.
        if (rule.anchors_inside) {
            EXPECT_LT(img.anchor_x, img.width) << "image " << i;
            EXPECT_LT(img.anchor_y, img.height) << "image " << i;
        }
    }
    for (const checklist::ImageSize& size : rule.sizes) {
        // Fatal, since the next line would index past the end of the bank. It leaves only this
        // helper, so the calling test goes on with its next rule.
        ASSERT_LT(size.index, count);
        const SprImage& img = bank.images[static_cast<std::size_t>(size.index)];
        EXPECT_EQ(img.width, size.width) << "image " << size.index;
        EXPECT_EQ(img.height, size.height) << "image " << size.index;
    }
}

TEST(SynthInstallation, HoldsEveryRequiredFileAndBankOfEveryLevel) {
    std::vector<std::string> names(checklist::required_data_files.begin(),
                                   checklist::required_data_files.end());
    names.insert(names.end(), checklist::presentation_cards.begin(),
                 checklist::presentation_cards.end());
    for (int i = 0; i < 6; ++i) {
        names.push_back("ARME" + std::to_string(i) + ".SPR");
        names.push_back("BALLE" + std::to_string(i) + ".SPR");
    }
    // The bank numbers come from the level file itself, so a level that refers to a bank nobody
    // wrote is caught here. One dalle_bank number names both a DALLE and a SOL file, and one
    // mons_bank number both an SPR and an SPT. Levels that share a bank just have its files
    // checked again.
    for (const Level& level : list_level_banks(installation_dir() / "GAME.LAB")) {
        names.push_back("PAL" + std::to_string(level.pal_bank) + ".PAL");
        names.push_back("DALLE" + std::to_string(level.dalle_bank) + ".DAL");
        names.push_back("SOL" + std::to_string(level.dalle_bank) + ".DAS");
        names.push_back("OBJET" + std::to_string(level.objet_bank) + ".SPR");
        names.push_back("MONS" + std::to_string(level.mons_bank) + ".SPR");
        names.push_back("MONS" + std::to_string(level.mons_bank) + ".SPT");
    }
    for (const std::string& name : names) {
        const fs::path path = data_dir() / name;
        // The order matters: fs::file_size throws on a missing file, which would end the test
        // before the remaining names are reported.
        EXPECT_TRUE(fs::is_regular_file(path) && fs::file_size(path) > 0) << name;
    }
    EXPECT_GE(fs::file_size(installation_dir() / "KORVALEN.EXE"), exe_text_min_size);
}

TEST(SynthInstallation, SpriteBanksMeetTheirLoaders) {
    for (const checklist::SprRule& rule : checklist::spr_rules) {
        expect_bank_meets(rule);
    }
    for (const checklist::SprRule& rule : checklist::more_spr_rules) {
        expect_bank_meets(rule);
    }
    // The helmet's icons and font: 39..85 at most 32 x 41, the font 42..85 ten rows high.
    const SprBank casque = load_spr(data_dir() / "CASQUE.SPR");
    for (std::size_t i = 39; i < casque.images.size(); ++i) {
        EXPECT_LE(casque.images[i].width, 32) << i;
        if (i >= 42) {
            EXPECT_EQ(casque.images[i].height, 10) << i;
        } else {
            EXPECT_LE(casque.images[i].height, 41) << i;
        }
    }
}

TEST(SynthInstallation, LevelBanksLoad) {
    const fs::path lab = installation_dir() / "GAME.LAB";
    // Levels may share a pair of wall bank and palette; the set keeps each pair once, so the loads
    // after the loop are not repeated per level.
    std::set<std::pair<int, int>> pairs;
    for (std::size_t i = 0; i < 30; ++i) {
        const Level level = load_level(lab, i).level;
        SCOPED_TRACE("level " + std::to_string(i + 1));
        pairs.insert({level.dalle_bank, level.pal_bank});
        const Palette palette =
            load_pal(data_dir() / ("PAL" + std::to_string(level.pal_bank) + ".PAL"));
        const auto objects = make_sprites(
            data_dir() / ("OBJET" + std::to_string(level.objet_bank) + ".SPR"), palette);
        // Sprites beyond the listed heights are allowed, but each height needs its sprite.
        EXPECT_GE(objects.size(), objet_heights(level.objet_bank).size());
        for (const Sector& s : level.sectors) {
            for (const Entity& e : s.entities) {
                // Only the low byte is taken as the sprite number: a type of 0x0105 asks for
                // sprite 5, so at least 6 sprites must be loaded.
                EXPECT_LT(e.type & 0xFFu, objects.size());
            }
        }
        const SprBank mons =
            load_spr(data_dir() / ("MONS" + std::to_string(level.mons_bank) + ".SPR"));
        ASSERT_EQ(static_cast<int>(mons.images.size()), mons_image_counts[level.mons_bank]);
        // The SPT file holds 8 bytes for each image of its SPR bank, so 10 images need exactly 80
        // bytes.
        EXPECT_EQ(fs::file_size(data_dir() / ("MONS" + std::to_string(level.mons_bank) + ".SPT")),
                  8 * mons.images.size());
        for (const EnemyRecord& e : level.enemies) {
            EXPECT_LT(e.sprite & 0xFFu, mons.images.size());
        }
    }
    for (const auto& [dalle, pal] : pairs) {
        const auto walls = load_wall_bank(data_dir(), dalle, pal);
        // Wall bank 5 is the exception with 35 textures; the others have 54.
        EXPECT_EQ(walls.size(), dalle == 5 ? 35u : 54u);
        EXPECT_EQ(load_floor_bank(data_dir(), dalle, pal).ceiling.texels.size(), 128u * 128u);
        EXPECT_EQ(load_wall_overlays(data_dir(), pal).size(), 20u);
    }
}

TEST(SynthInstallation, PicturesHaveTheirFrameCounts) {
    for (const checklist::AnmRule& rule : checklist::anm_rules) {
        const std::string name(rule.file);
        SCOPED_TRACE(name);
        const fs::path path = data_dir() / name;
        // The ending of the name picks the loader, as the rules list both kinds of picture in one
        // table.
        const AnmAnimation anm = name.ends_with(".VGA") ? load_vga(path) : load_anm(path);
        // A rule with 0 frames leaves the count open; the picture must still have at least one.
        if (rule.frames != 0) {
            EXPECT_EQ(anm.frames.size(), static_cast<std::size_t>(rule.frames));
        }
        EXPECT_FALSE(anm.frames.empty());
    }
}

TEST(SynthInstallation, SoundsFontsAndTextsLoad) {
    const auto bank = load_dss_bank(data_dir() / "BANK.DSS");
    // Fatal, because an entry is read by its index right after it.
    ASSERT_EQ(bank.size(), checklist::bank_effect_count);
    EXPECT_TRUE(bank[14].sound.loop);
    for (const std::string_view name : checklist::single_sounds) {
        EXPECT_FALSE(load_dss_sound(data_dir() / std::string(name)).samples.empty()) << name;
    }
    // The loaders from here on are called only to see that they accept the file; what they return
    // is dropped.
    EXPECT_NO_THROW(load_interface_font(data_dir() / "TYPO_3X8.BIN", 8));
    EXPECT_NO_THROW(load_interface_font(data_dir() / "TYPO_3X5.BIN", 5));
    const fs::path exe = installation_dir() / "KORVALEN.EXE";
    EXPECT_NO_THROW(check_exe_text_blocks(exe));
    EXPECT_NO_THROW(load_intro_texts(exe));
    EXPECT_NO_THROW(load_shuttle_texts(exe));
    EXPECT_NO_THROW(load_communication_texts(exe));
    EXPECT_NO_THROW(load_boarding_texts(exe));
    EXPECT_NO_THROW(load_game_over_texts(exe));
    for (const char* pal : {"PAL_DI.PAL", "CONCEPT.PAL"}) {
        EXPECT_NO_THROW(load_pal(data_dir() / pal)) << pal;
    }
}

// Maps each regular file below the root to its bytes. The keys are paths relative to the root, so
// that trees in different folders can be compared. Folders leave no entry, which means an extra
// empty one goes unnoticed.
std::map<std::string, std::vector<char>> read_tree(const fs::path& root) {
    std::map<std::string, std::vector<char>> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[fs::relative(entry.path(), root).string()] =
                std::vector<char>(std::istreambuf_iterator<char>(in), {});
        }
    }
    return files;
}

TEST(SynthInstallation, SameSeedGivesSameBytes) {
    // A sibling folder, not one inside the first installation, whose tree would otherwise include
    // the copy.
    const fs::path again = installation_dir().string() + "-again";
    write_installation(again, testing::fixture_seed);
    const auto first = read_tree(installation_dir());
    const auto second = read_tree(again);
    // Removed before the assertions, since a fatal one returns at once and would leave the copy
    // behind.
    fs::remove_all(again);
    // With equal counts, finding each name of the first tree in the second proves that neither has
    // a file the other lacks.
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [name, bytes] : first) {
        const auto other = second.find(name);
        ASSERT_NE(other, second.end()) << name;
        // Compared inside EXPECT_TRUE so that a mismatch prints the file's name and not the
        // contents of both vectors.
        EXPECT_TRUE(bytes == other->second) << name;
    }
    // Guards against a generator that ignores its seed, which would pass the comparison above.
    EXPECT_NE(make_levels(testing::fixture_seed), make_levels(testing::fixture_seed + 1));
}

} // namespace
} // namespace korvalen::synth
