/*
 * Checks that levels survive the trip through writer and parser, and that the writer refuses data
 * the format has no place for. Sample levels, some of them edited, are written to a GAME.LAB image
 * in memory, parsed and compared with the structures they came from. A fixture with a temporary
 * directory does the same through a real file, for the functions that take a path. Both parse
 * modes appear: full, and headers only, which keeps the banks and the index.
 */
#include "level_fixture.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace korvalen {
namespace {

using test::LabImage;
using test::parse_error;

TEST(LevelFileRoundTrip, EveryLevelOfASampleFileComesBackUnchanged) {
    const auto levels = test::small_levels();
    const auto bytes = synth::write_game_lab(levels);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(i);
        const auto file = parse_level(bytes, i, false);
        EXPECT_EQ(file.level_count, 30);
        ASSERT_EQ(file.level_offsets.size(), 31u);
        // 126 is 2 + 4 * 31, the count word and the offset table. The 31st entry ends the last
        // level at the file size.
        EXPECT_EQ(file.level_offsets.front(), 126u);
        EXPECT_EQ(file.level_offsets.back(), bytes.size());
        EXPECT_EQ(file.level, levels[i]);
    }
}

// The player start is set by a full parse of index 0; a headers-only parse leaves it unset even
// there.
TEST(LevelFileRoundTrip, OnlyLevelOneHasThePlayerStart) {
    const auto bytes = synth::write_game_lab(test::small_levels());
    EXPECT_EQ(parse_level(bytes, 0, false).level.player_start, (PlayerStart{0, 300, 320, 180}));
    EXPECT_FALSE(parse_level(bytes, 1, false).level.player_start.has_value());
    EXPECT_FALSE(parse_level(bytes, 0, true).level.player_start.has_value());
}

// The route table, connection states, enemies and zone code share boundary words; each
// combination must keep the others intact.
TEST(LevelFileRoundTrip, TablesPresentAloneOrTogether) {
    const Level full = test::small_levels()[2];
    const auto strip = [&](const std::function<void(Level&)>& edit) {
        // Works on a copy, so full keeps its tables for the next case.
        Level level = full;
        edit(level);
        return level;
    };
    const auto no_routes = [](Level& l) {
        for (auto& s : l.sectors) {
            s.routes.clear();
        }
    };
    const auto no_enemies = [](Level& l) { l.enemies.clear(); };
    const auto no_states = [](Level& l) { l.connection_states.clear(); };
    // Code and list go together, because the writer refuses a list without a code.
    const auto no_zone = [](Level& l) {
        l.zone_access_code.reset();
        l.zone_code_list.clear();
    };
    // The hit points must go to zero as well, or the writer refuses the level.
    const auto no_generators = [](Level& l) {
        l.generator_sectors.clear();
        l.generator_hit_points = 0;
    };
    // Cases that drop the zone code drop the enemies too, since the writer refuses enemies without
    // it. Dropping just the states still leaves word 10 needed as the end of the route table.
    const struct {
        const char* name;
        Level level;
    } cases[] = {
        {"everything", full},
        {"routes only", strip([&](Level& l) {
             no_enemies(l);
             no_states(l);
             no_zone(l);
         })},
        {"routes without states", strip(no_states)},
        {"states only", strip([&](Level& l) {
             no_routes(l);
             no_enemies(l);
             no_zone(l);
         })},
        {"enemies and zone only", strip([&](Level& l) {
             no_routes(l);
             no_states(l);
         })},
        {"zone only", strip([&](Level& l) {
             no_routes(l);
             no_states(l);
             no_enemies(l);
         })},
        {"zone code without list", strip([](Level& l) { l.zone_code_list.clear(); })},
        {"no generators", strip(no_generators)},
        {"no tables", strip([&](Level& l) {
             no_routes(l);
             no_states(l);
             no_enemies(l);
             no_zone(l);
             no_generators(l);
         })},
        {"no sectors", strip([&](Level& l) {
             // Routes vanish with their sectors, but enemies and generators name sectors by number
             // and have to be cleared separately.
             l.sectors.clear();
             no_enemies(l);
             no_generators(l);
             // The other levels have up to four sectors, so a level without sectors has 4 - 0 = 4
             // slots. With fewer coordinates, zero padding would be read back and the comparison
             // would fail.
             l.bomb_coordinates.assign(4, Point16{7, 8});
         })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto levels = test::small_levels();
        levels[2] = c.level;
        const auto bytes = synth::write_game_lab(levels);
        EXPECT_EQ(parse_level(bytes, 2, false).level, c.level);
    }
}

TEST(LevelFileRoundTrip, MissingBombCoordinatesAreReadBackAsZeroPadding) {
    auto levels = test::small_levels();
    levels[0].bomb_coordinates.resize(1); // the file holds two slots for level 1
    const auto level = parse_level(synth::write_game_lab(levels), 0, false).level;
    // Level 1 has two sectors and the largest count in the file is four, which leaves 4 - 2 = 2
    // slots.
    ASSERT_EQ(level.bomb_coordinates.size(), 2u);
    EXPECT_EQ(level.bomb_coordinates[0], levels[0].bomb_coordinates[0]);
    EXPECT_EQ(level.bomb_coordinates[1], (Point16{0, 0}));
}

TEST(LevelFileRoundTrip, FuzzSeedsParseInFull) {
    for (const auto& seed : synth::level_fuzz_seeds()) {
        for (std::size_t i = 0; i < 30; ++i) {
            EXPECT_EQ(parse_error(seed, i), "") << "level " << i;
        }
    }
}

TEST(LevelFileHeadersOnly, KeepsBanksAndIndexAndSkipsEverythingElse) {
    auto levels = test::small_levels();
    levels[4].sectors[0].walls[0].end_vertex = 99; // would fail a full parse
    LabImage lab(synth::write_game_lab(levels), 4);
    const auto level = lab.parse(true).level;
    Level expected;
    expected.index = 4;
    expected.pal_bank = levels[4].pal_bank;
    expected.dalle_bank = levels[4].dalle_bank;
    expected.objet_bank = levels[4].objet_bank;
    expected.mons_bank = levels[4].mons_bank;
    EXPECT_EQ(level, expected);

    // Eight bytes hold just the four bank words: enough for headers only, but short of the 20
    // bytes a full parse needs.
    lab.set_offset_entry(5, static_cast<std::uint32_t>(lab.base() + 8));
    EXPECT_EQ(parse_error(lab.bytes, 4, true), "");
    EXPECT_EQ(parse_error(lab.bytes, 4, false), "Truncated level 1 header");
}

// Table offsets inside a level are 16-bit words, so a level over 64 KiB could not be addressed in
// full. The other cases break the level count or leave data without the table it depends on.
TEST(LevelFileWriter, RefusesWhatTheFormatCannotHold) {
    const struct {
        const char* name;
        std::function<void(std::vector<Level>&)> edit;
    } cases[] = {
        {"29 levels", [](auto& l) { l.pop_back(); }},
        {"31 levels", [](auto& l) { l.push_back(l.back()); }},
        {"enemies without zone code", [](auto& l) { l[3].zone_access_code.reset(); }},
        {"zone list without zone code",
         [](auto& l) {
             // With enemies left in, the rule of the case above would already refuse the level and
             // the list would go untested.
             l[3].enemies.clear();
             l[3].zone_access_code.reset();
         }},
        {"generator points without sectors", [](auto& l) { l[3].generator_sectors.clear(); }},
        {"too many bomb coordinates",
         [](auto& l) {
             // Level index 3 has two sectors and thus two slots, which the sample fills.
             l[3].bomb_coordinates.push_back({1, 1});
         }},
        {"level over 64 KiB", [](auto& l) { l[3].connection_states.resize(40000); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto levels = test::small_levels();
        c.edit(levels);
        EXPECT_THROW(synth::write_game_lab(levels), std::invalid_argument);
    }
}

// Gives each test its own directory, named after the steady clock's current tick so that tests do
// not meet each other's files.
class LevelFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        dir_ = std::filesystem::temp_directory_path() / ("korvalen-level-" + std::to_string(stamp));
        std::filesystem::create_directories(dir_);
    }
    // GoogleTest also runs this after a failed assertion, so the directory is removed then too.
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(LevelFileOnDisk, LoadsOneLevelAndListsAllBanks) {
    const auto levels = test::small_levels();
    const auto path = dir_ / "GAME.LAB";
    synth::write_game_lab_file(path, levels);

    EXPECT_EQ(read_level_file(path), synth::write_game_lab(levels));
    EXPECT_EQ(load_level(path, 7).level, levels[7]);

    const auto banks = list_level_banks(path);
    ASSERT_EQ(banks.size(), 30u);
    for (std::size_t i = 0; i < banks.size(); ++i) {
        EXPECT_EQ(banks[i].index, i);
        EXPECT_EQ(banks[i].mons_bank, levels[i].mons_bank);
        EXPECT_EQ(banks[i].pal_bank, levels[i].pal_bank);
        // The listing carries banks without level contents, as a headers-only parse does.
        EXPECT_TRUE(banks[i].sectors.empty());
    }
}

TEST_F(LevelFileOnDisk, UnopenablePathsNameThePath) {
    // The second path exists but is a directory. POSIX systems let a directory be opened for
    // reading, so a successful open alone does not prove that there is a file to load.
    for (const auto& path : {dir_ / "missing.lab", dir_}) {
        SCOPED_TRACE(path.string());
        const std::string expected = "Cannot open GAME.LAB: " + path.string();
        for (const auto& call : std::initializer_list<std::function<void()>>{
                 [&] { read_level_file(path); }, [&] { load_level(path, 0); },
                 [&] { list_level_banks(path); }}) {
            try {
                call();
                // Without this, a call that returns normally would pass unnoticed.
                ADD_FAILURE() << "no error";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(e.what(), expected);
            }
        }
    }
}

} // namespace
} // namespace korvalen
