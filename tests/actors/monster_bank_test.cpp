/*
 * Writes small synthetic sprite banks, mask files and palettes to a temporary folder and checks
 * what load_monster_bank builds from them, or which message it throws when a file and a level
 * record do not fit together. The level helpers name a bank number, and write_bank must have put
 * the files of that number on disk before the load, together with the palette the level names.
 * Errors are compared as text, so a changed wording fails here just as a changed rule does. The
 * scene, the summary line and the log line are all read from the EnemySystem that a successful
 * load filled.
 */
#include "actors/enemy_report.hpp"
#include "actors/monster_bank.hpp"
#include "support/temp_dir.hpp"
#include "synth/palette_writer.hpp"
#include "synth/spr_writer.hpp"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using namespace synth;

void write_bytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file can be read back at once.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// A bank of `images` images (image 0 is 4x8, the rest 2x4) and a matching mask file.
void write_bank(const fs::path& dir, unsigned n, unsigned images, std::size_t mask_bytes) {
    std::vector<SprImage> bank;
    for (unsigned i = 0; i < images; ++i) {
        bank.push_back(i == 0 ? counting_image(4, 8, 1) : counting_image(2, 4, 1));
    }
    save_spr(dir / ("MONS" + std::to_string(n) + ".SPR"), bank);
    // Only the length of the mask matters to these tests. A bank of 16 images loads with 8 * 16 =
    // 128 bytes, while 127 and 129 are both refused.
    write_bytes(dir / ("MONS" + std::to_string(n) + ".SPT"),
                std::vector<std::uint8_t>(mask_bytes, 0));
}

Level level_with(std::uint16_t bank, std::vector<EnemyRecord> enemies) {
    Level level;
    level.pal_bank = 2;
    level.mons_bank = bank;
    Sector sector;
    sector.origin_x = 1000;
    sector.origin_y = 2000;
    // Two sectors make index 1, which enemy() uses, valid and index 2 the first missing one.
    level.sectors = {sector, sector};
    level.enemies = std::move(enemies);
    return level;
}

// The image number goes into the sprite field as it is, so a caller can add flag bits to it, as
// the scene test does with 0x2000.
EnemyRecord enemy(std::uint16_t hit_points, std::uint16_t image, std::uint16_t x = 10) {
    EnemyRecord record;
    record.hit_points = hit_points;
    record.sprite = image;
    record.x = x;
    record.y = 20;
    record.sector = 1;
    return record;
}

EnemyRecord with_sector(EnemyRecord record, std::uint16_t sector) {
    record.sector = sector;
    return record;
}

Level with_palette(Level level, std::uint16_t palette) {
    level.pal_bank = palette;
    return level;
}

std::string load_error(const std::function<void()>& load) {
    try {
        load();
    } catch (const std::exception& error) {
        return error.what();
    }
    // A load that succeeds against expectation gives this text, which matches no error message and
    // so shows up in the comparison.
    return "(loaded)";
}

TEST(MonsterBank, LoadErrors) {
    TempDir dir;
    save_pal(dir.path() / "PAL2.PAL", ramp_palette());
    // The mask has the right length for 19 images, so the image count is what bank 1 is refused
    // for.
    write_bank(dir.path(), 1, 19, 8 * 19);
    write_bank(dir.path(), 3, 16, 127);
    write_bank(dir.path(), 4, 16, 129);
    write_bank(dir.path(), 6, 16, 8 * 16);
    struct Case {
        const char* name;
        Level level;
        std::string message;
    };
    // The bad values sit right at the edge where that is possible: 16 images are numbered 0 to 15,
    // so frame 16 is the first outside the bank, and with two sectors, sector 2 is the first
    // missing one.
    const std::vector<Case> cases = {
        {"bank 0", level_with(0, {}), "Unsupported monster bank ID"},
        {"bank 10", level_with(10, {}), "Unsupported monster bank ID"},
        {"missing files", level_with(2, {}),
         "Cannot read monster resource: " + (dir.path() / "MONS2.SPR").string()},
        {"short mask", level_with(3, {}), "Invalid monster bank: MONS3"},
        {"long mask", level_with(4, {}), "Invalid monster bank: MONS4"},
        {"19 images in bank 1", level_with(1, {}),
         "Invalid native monster action/effect image count"},
        {"frame outside bank", level_with(6, {enemy(5, 16)}), "Invalid monster frame: MONS6"},
        {"enemy in a missing sector", level_with(6, {with_sector(enemy(5, 1), 2)}),
         "Invalid enemy sector"},
        {"palette errors pass through", with_palette(level_with(6, {}), 9),
         "Cannot open " + (dir.path() / "PAL9.PAL").string()},
    };
    for (const Case& c : cases) {
        EnemySystem bank;
        // No case uses bank 99, so a load that wrote its number before failing would be noticed.
        bank.bank = 99;
        EXPECT_EQ(load_error([&] { load_monster_bank(bank, c.level, dir.path()); }), c.message)
            << c.name;
        EXPECT_EQ(bank.bank, 99u) << c.name << ": a failed load leaves the bank as it was";
    }
}

TEST(MonsterBank, SceneSkipsEmptySlotsAndScalesByImageZero) {
    TempDir dir;
    save_pal(dir.path() / "PAL2.PAL", ramp_palette());
    write_bank(dir.path(), 6, 16, 8 * 16);
    // Record 0 is an empty slot. Record 1 shows image 1 with the 0x2000 bit, which must come out
    // as mirroring and not as part of the image number.
    const Level level = level_with(6, {enemy(enemy_empty_slot, 0), enemy(7, 1 | 0x2000, 30)});
    EnemySystem bank;
    load_monster_bank(bank, level, dir.path());
    ASSERT_EQ(bank.scene.size(), 1u);
    // The scene holds one sprite, and this list leads from it back to record 1. Scene positions
    // and record numbers differ as soon as a slot is skipped.
    EXPECT_EQ(bank.scene_enemy, (std::vector<std::uint16_t>{1}));
    const SceneSprite& sprite = bank.scene[0];
    // Records are placed relative to their sector: 1000 + 30 and 2000 + 20.
    EXPECT_DOUBLE_EQ(sprite.x, 1030);
    EXPECT_DOUBLE_EQ(sprite.y, 2020);
    EXPECT_DOUBLE_EQ(sprite.z, 256); // bank 6 floats
    // The 8 is the height of image 0, although image 1 is drawn: 4 * 200 / 8 = 100. Dividing by
    // image 1's own height of 4 would give 200.
    EXPECT_DOUBLE_EQ(sprite.scale, 4 * 200.0 / 8);
    EXPECT_TRUE(sprite.mirrored);
    EXPECT_TRUE(bank.reverse_walk_allowed);

    // The frame was valid at load time, so rebuilding the scene has to check it again. The message
    // counts enemies by record, hence enemy=1 for the sprite at scene position 0.
    bank.enemies[1].sprite = 40;
    EXPECT_EQ(load_error([&] { rebuild_enemy_scene(bank); }),
              "Invalid monster scene frame: MONS6 enemy=1 image=40 total=16 state=0 phase=0 "
              "sprite=40");
}

TEST(MonsterBank, ResourcesOver64MiBAreRefused) {
    TempDir dir;
    const fs::path big = dir.path() / "MONS1.SPR";
    std::ofstream(big).put('x');
    // One byte more than 64 * 1024 * 1024 = 67,108,864.
    fs::resize_file(big, 67'108'865); // sparse: costs no disk
    EXPECT_EQ(load_error([&] { read_monster_resource(big); }),
              "Cannot read monster resource: " + big.string());
}

TEST(MonsterBank, StartUpLines) {
    TempDir dir;
    save_pal(dir.path() / "PAL2.PAL", ramp_palette());
    write_bank(dir.path(), 6, 16, 8 * 16);
    EnemySystem bank;
    load_monster_bank(bank, level_with(6, {enemy(enemy_empty_slot, 0), enemy(7, 1), enemy(3, 2)}),
                      dir.path());
    // Both lines count three records, the empty slot included. Only the instances, which are the
    // sprites in the scene, leave it out and come to 2.
    EXPECT_EQ(enemy_summary_line(bank), "MONS1: 3 original enemies.\n");
    EXPECT_EQ(enemy_load_log_line(bank), "MONS load: bank=6 records=3 images=16 instances=2");
    const EnemyLoadFailure failure = enemy_load_failure("Unsupported monster bank ID");
    EXPECT_EQ(failure.error_line, "Enemies unavailable: Unsupported monster bank ID\n");
    EXPECT_EQ(failure.log_line, "MONS load failed: Unsupported monster bank ID");
    EXPECT_EQ(failure.box_title, "Korvalen RE: enemies unavailable");
    EXPECT_EQ(failure.box_text,
              "Enemy resources could not be loaded:\nUnsupported monster bank ID");
}

} // namespace
} // namespace korvalen
