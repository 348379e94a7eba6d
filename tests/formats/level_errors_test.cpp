/*
 * Checks the exact error text the level parser gives for damaged GAME.LAB images, and that values
 * right at its limits still pass. The usual path is to let the synth writer build a valid image
 * from sample levels, spoil something, parse one level and compare the message; an empty message
 * means that the level parsed. Damage goes in either before writing, through the Level structure,
 * or afterwards, as a patch of bytes at positions read from the image itself. Later tests cover
 * lists named by several offsets, one polygon accepted despite a bad vertex index, and very small
 * levels.
 */
#include "level_fixture.hpp"
#include "synth/level_shared_lists.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvalen {
namespace {

using test::LabImage;
using test::parse_error;
using namespace std::string_literals;

// Gives an image with the level count as a little-endian word and zeros up to size. A size below 2
// cuts into the count itself: header_only(30, 1) is the single byte 30.
std::vector<std::uint8_t> header_only(std::size_t count, std::size_t size) {
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(count),
                                    static_cast<std::uint8_t>(count >> 8)};
    bytes.resize(size);
    return bytes;
}

// The header takes 126 bytes: a count word and 31 four-byte offsets, the last one marking the end
// of level 30. The count is judged before the table is read, so 65535 levels in ten bytes reports
// the count. A table cut short is reported at its start, byte 2, even though ten bytes would hold
// entries 0 and 1.
TEST(LevelFileErrors, FileHeader) {
    const auto good = synth::write_game_lab(test::small_levels());
    const struct {
        const char* name;
        std::function<std::vector<std::uint8_t>()> bytes;
        std::size_t index;
        std::string expected;
    } cases[] = {
        {"empty file", [] { return header_only(0, 0); }, 0, "Header: truncated data at byte 0"},
        {"one byte", [] { return header_only(30, 1); }, 0, "Header: truncated data at byte 0"},
        {"29 levels", [] { return header_only(29, 2); }, 0, "GAME.LAB must contain 30 levels"},
        {"31 levels", [] { return header_only(31, 200); }, 0, "GAME.LAB must contain 30 levels"},
        {"65535 levels in ten bytes", [] { return header_only(65535, 10); }, 0,
         "GAME.LAB must contain 30 levels"},
        {"offset table cut short", [] { return header_only(30, 10); }, 0,
         "Header: truncated data at byte 2"},
        {"entry 5 equals entry 4",
         [&] {
             // Offsets must rise strictly, so a level of zero bytes is refused.
             LabImage lab(good, 0);
             lab.set_offset_entry(5, lab.offset_entry(4));
             return lab.bytes;
         },
         0, "Invalid level offset at index 5"},
        {"entry 0 inside the header",
         [&] {
             LabImage lab(good, 0);
             // 125 is the last byte of the header and 126 the first valid offset. Level index 3 is
             // asked for here, which shows that the table is checked whichever level is wanted.
             lab.set_offset_entry(0, 125);
             return lab.bytes;
         },
         3, "Invalid level offset at index 0"},
        {"last entry beyond the file",
         [&] {
             LabImage lab(good, 0);
             // An entry equal to the file size is the normal end of the last level, so size + 1 is
             // the smallest bad value.
             lab.set_offset_entry(30, static_cast<std::uint32_t>(good.size() + 1));
             return lab.bytes;
         },
         0, "Invalid level offset at index 30"},
        {"first bad entry wins",
         [&] {
             LabImage lab(good, 0);
             // Entry 7 is damaged before entry 5, yet entry 5 is reported: the check follows the
             // table order.
             lab.set_offset_entry(7, 0);
             lab.set_offset_entry(5, lab.offset_entry(4));
             return lab.bytes;
         },
         0, "Invalid level offset at index 5"},
        {"offsets checked before the index", [&] { return header_only(30, 126); }, 30,
         "Invalid level offset at index 0"},
        {"index 30", [&] { return good; }, 30, "Invalid level index"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = c.bytes();
        EXPECT_EQ(parse_error(bytes, c.index, false), c.expected);
        // Both modes read the same file header, so a headers-only parse must fail with the same
        // text.
        EXPECT_EQ(parse_error(bytes, c.index, true), c.expected);
    }
}

// A case edits level 3 (index 2) before writing and/or patches the written bytes; patch
// returns the expected message (it may depend on positions in the file).
struct LevelCase {
    const char* name;
    // May be left empty, and the sample level is then written unchanged. patch is called without
    // such a check and must be set.
    std::function<void(Level&)> edit;
    std::function<std::string(LabImage&)> patch;
};

// Level index 2 has 2 + 2 % 3 = 4 sectors, so 3 is its last valid sector number and 4 the first
// bad one. Each case starts from fresh levels, so no edit carries over into the next.
void run_level_cases(const std::vector<LevelCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto levels = test::small_levels();
        if (c.edit) {
            c.edit(levels[2]);
        }
        LabImage lab(synth::write_game_lab(levels), 2);
        // Must run before the parse: besides returning the message, it changes lab.bytes.
        const std::string expected = c.patch(lab);
        EXPECT_EQ(parse_error(lab.bytes, 2), expected);
    }
}

// The position counts from the start of the file, while word() and set_word() count from the start
// of the level, so callers add base().
std::string at(const std::string& prefix, std::size_t absolute) {
    return prefix + ": truncated data at byte " + std::to_string(absolute);
}

// A level opens with 20 bytes: four bank words, table offsets at 8 to 16 and the sector count at
// 18. Neighbouring tables share a word: 10 ends the routes and starts the connection states, 12
// ends the states and starts the enemies, 14 ends the enemies and starts the zone code. Patching
// one word can therefore upset two tables.
TEST(LevelFileErrors, LevelHeaderAndStateTables) {
    run_level_cases({
        {"banks cut short",
         {},
         [](LabImage& l) {
             // Lowering the next level's offset shortens this level. Six bytes hold three of the
             // four bank words, so the read at byte 6 fails.
             l.set_offset_entry(3, static_cast<std::uint32_t>(l.base() + 6));
             return at("Level 1 banks", l.base() + 6);
         }},
        {"19-byte level",
         {},
         [](LabImage& l) {
             // The banks fit, but the sector count at 18 lacks its second byte.
             l.set_offset_entry(3, static_cast<std::uint32_t>(l.base() + 19));
             return "Truncated level 1 header"s;
         }},
        {"states start inside the header",
         {},
         [](LabImage& l) {
             l.set_word(10, 19);
             return "Invalid connection state table offset"s;
         }},
        {"states start beyond the level",
         {},
         [](LabImage& l) {
             l.set_word(10, l.length() + 1);
             return "Invalid connection state table offset"s;
         }},
        {"states end at their start",
         {},
         [](LabImage& l) {
             // The end has to lie beyond the start; equal values are refused.
             l.set_word(12, l.word(10));
             return "Invalid connection state table boundary"s;
         }},
        {"states end beyond the level",
         {},
         [](LabImage& l) {
             l.set_word(12, l.length() + 1);
             return "Invalid connection state table boundary"s;
         }},
        {"states start at the level end",
         {},
         [](LabImage& l) {
             // A start equal to the length passes the offset check, and a zero end sets no
             // boundary, so the missing count word is what fails. Other levels follow in the file,
             // which shows that reading stops at the end of the level.
             l.set_word(10, l.length());
             l.set_word(12, 0);
             return at("Connection states", l.base() + l.length());
         }},
        {"65535 states",
         {},
         [](LabImage& l) {
             // 65535 is the largest count a word can hold. The failure is reported where the list
             // begins, right after the count.
             l.set_word(l.word(10), 65535);
             return at("Connection states", l.base() + l.word(10) + 2);
         }},
        {"zone code inside the header",
         {},
         [](LabImage& l) {
             l.set_word(14, 19);
             return "Invalid zone access code offset"s;
         }},
        {"zone code in the last byte",
         {},
         [](LabImage& l) {
             // One byte cannot hold the code, so the offset itself is refused. With two bytes
             // left, as in the next case, the code is read and the missing count is reported as
             // truncated data.
             l.set_word(14, l.length() - 1);
             return "Invalid zone access code offset"s;
         }},
        {"zone code without its count",
         {},
         [](LabImage& l) {
             l.set_word(14, l.length() - 2);
             return at("Zone access code", l.base() + l.length());
         }},
        {"65535 zone codes",
         {},
         [](LabImage& l) {
             // The count is the second word of the zone data, behind the code, so the list begins
             // at + 4.
             l.set_word(l.word(14) + 2, 65535);
             return at("Zone access code", l.base() + l.word(14) + 4);
         }},
    });
}

// Sector table entries take six bytes and start with the offset of the sector's block, so sector
// 1's offset is at 20 + 6 and sector 2's at 20 + 12.
TEST(LevelFileErrors, SectorTableAndBlocks) {
    run_level_cases({
        {"65535 sectors",
         {},
         [](LabImage& l) {
             l.set_word(18, 65535);
             return at("Level 1 sector table", l.base() + 20);
         }},
        {"sector data inside the sector table",
         {},
         [](LabImage& l) {
             // With four sectors the table ends at 20 + 6 * 4 = 44, so 43 is its last byte.
             l.set_word(20 + 6, l.sector_table_end() - 1);
             return "Invalid sector offset"s;
         }},
        {"sector data at the level end",
         {},
         [](LabImage& l) {
             l.set_word(20 + 6, l.length());
             return "Invalid sector offset"s;
         }},
        {"duplicate sector offsets",
         {},
         [](LabImage& l) {
             // Points sector 2 at sector 1's block. Polygons may share a block, but sectors may
             // not.
             l.set_word(20 + 12, l.sector_offset(1));
             return "Duplicate sector offsets"s;
         }},
        {"65535 vertices",
         {},
         [](LabImage& l) {
             // Steps over the neighbour count and two bytes per neighbour to reach the vertex
             // count.
             const std::size_t count = l.sector_offset(1) + 2 + 2 * l.word(l.sector_offset(1));
             l.set_word(count, 65535);
             return at("Level 3 sector 1", l.base() + count + 2);
         }},
        {"polygon offset over the offset table",
         {},
         [](LabImage& l) {
             const std::size_t table = l.polygon_table(1);
             // Polygon offsets count from the polygon count word. With four polygons their table
             // fills bytes 2 to 9, so 2 * 4 + 1 = 9 falls on its last byte.
             l.set_word(table + 2 + 2, 2 * l.word(table) + 1);
             return "Level 3 sector 1: invalid polygon offset at index 1"s;
         }},
        {"polygon offset at the block end",
         {},
         [](LabImage& l) {
             const std::size_t table = l.polygon_table(1);
             // Sector 1's block ends where sector 2's begins, so this is the first offset outside
             // it.
             l.set_word(table + 2 + 2, l.sector_offset(2) - table);
             return "Level 3 sector 1: invalid polygon offset at index 1"s;
         }},
        {"65535 polygon vertices",
         {},
         [](LabImage& l) {
             l.set_word(l.polygon_block(1, 3), 65535);
             return at("Level 3 sector 1 polygon 3", l.base() + l.polygon_block(1, 3) + 2);
         }},
        {"65535 polygon routes",
         {},
         [](LabImage& l) {
             const std::size_t block = l.polygon_block(1, 0);
             // Skips the vertex count, the indices and one more word to reach the route count.
             // With four indices that is 2 + 2 * 4 + 2 = 12 bytes into the block.
             const std::size_t routes = block + 2 + 2 * l.word(block) + 2;
             l.set_word(routes, 65535);
             return at("Level 3 sector 1 polygon 0", l.base() + routes + 2);
         }},
        {"neighbour out of range", [](Level& l) { l.sectors[1].neighbors[0] = 4; },
         [](LabImage&) { return "Level 3 sector 1: invalid neighbor index"s; }},
        {"wall end vertex 17 of 17",
         [](Level& l) {
             // Seventeen vertices make 16 the last valid index, so the limit is seen to follow the
             // sector's own count.
             l.sectors[1].vertices.resize(17);
             l.sectors[1].walls[2].end_vertex = 17;
         },
         [](LabImage&) { return "Level 3 sector 1: invalid wall vertex index"s; }},
        {"wall start vertex out of range", [](Level& l) { l.sectors[3].walls[0].start_vertex = 5; },
         [](LabImage&) { return "Level 3 sector 3: invalid wall vertex index"s; }},
        {"entity vertex out of range", [](Level& l) { l.sectors[0].entities[0].vertex = 5; },
         [](LabImage&) { return "Level 3 sector 0: invalid entity vertex index"s; }},
        {"polygon vertex out of range",
         [](Level& l) { l.sectors[1].polygons[2].vertex_indices[1] = 5; },
         [](LabImage&) { return "Level 3 sector 1 polygon 2: invalid vertex index"s; }},
        {"route to a missing polygon",
         [](Level& l) { l.sectors[1].polygons[0].routes[1].next = 4; },
         [](LabImage&) { return "Level 3 sector 1 polygon 0: invalid destination polygon"s; }},
    });
}

// The generator table must lie behind the sector table and before the first sector's block. The
// route and enemy tables are checked as a pair of start and end, the end being the start word of
// the next table.
TEST(LevelFileErrors, GeneratorRouteAndEnemyTables) {
    run_level_cases({
        {"generator table inside the sector table",
         {},
         [](LabImage& l) {
             l.set_word(16, l.sector_table_end() - 2);
             return "Invalid generator table offset"s;
         }},
        {"generator table at the first sector block",
         {},
         [](LabImage& l) {
             l.set_word(16, l.sector_offset(0));
             return "Invalid generator table offset"s;
         }},
        {"65535 generators",
         {},
         [](LabImage& l) {
             // Another word sits between the count and the list, so the list begins at + 4.
             l.set_word(l.word(16), 65535);
             return at("Generator table", l.base() + l.word(16) + 4);
         }},
        {"generator in a missing sector",
         [](Level& l) {
             // Sector 3 is valid, so 4 is what raises the error.
             l.generator_sectors = {3, 4};
         },
         [](LabImage&) { return "Invalid generator sector"s; }},
        {"route table inside the sector table",
         {},
         [](LabImage& l) {
             l.set_word(8, l.sector_table_end() - 2);
             return "Invalid sector route table bounds"s;
         }},
        {"route table ending at its start",
         {},
         [](LabImage& l) {
             // Word 10 also starts the connection states, which are parsed earlier. They must be
             // readable from this position too, or their own error would come first.
             l.set_word(10, l.word(8));
             return "Invalid sector route table bounds"s;
         }},
        {"route list over the offsets",
         {},
         [](LabImage& l) {
             // The table opens with one two-byte offset per sector, counted from the table's
             // start. Four sectors fill bytes 0 to 7, so 2 * 4 - 1 = 7 still lies among the
             // offsets.
             l.set_word(l.word(8) + 2, 2 * 4 - 1);
             return "Invalid sector route offset"s;
         }},
        {"route list at the table end",
         {},
         [](LabImage& l) {
             l.set_word(l.word(8) + 2, l.word(10) - l.word(8));
             return "Invalid sector route offset"s;
         }},
        {"65535 sector routes",
         {},
         [](LabImage& l) {
             // Sector 0's list: the table's start plus the first offset stored there.
             const std::size_t list = l.word(8) + l.word(l.word(8));
             l.set_word(list, 65535);
             return at("Sector route links", l.base() + list + 2);
         }},
        {"route to a missing sector", [](Level& l) { l.sectors[2].routes[1].next = 4; },
         [](LabImage&) { return "Invalid sector route target"s; }},
        {"enemy table inside the sector table",
         {},
         [](LabImage& l) {
             // Word 12 also ends the connection states. If they stayed, they would start behind
             // that end and fail first, so words 8 and 10 are zeroed, which skips routes and
             // states without an error.
             l.set_word(8, 0);
             l.set_word(10, 0);
             l.set_word(12, l.sector_table_end() - 2);
             return "Invalid enemy table bounds"s;
         }},
        {"enemy table ending at its start",
         {},
         [](LabImage& l) {
             // Word 14 is the zone code's offset as well. The code is parsed earlier and has to be
             // readable here for the enemy check to be reached.
             l.set_word(14, l.word(12));
             return "Invalid enemy table bounds"s;
         }},
        {"65535 enemies",
         {},
         [](LabImage& l) {
             l.set_word(l.word(12), 65535);
             return at("Enemies", l.base() + l.word(12) + 2);
         }},
        {"enemy in a missing sector", [](Level& l) { l.enemies.back().sector = 4; },
         [](LabImage&) { return "Invalid enemy sector"s; }},
    });
}

// Each case plants two faults and expects the one met first. Together they fix the order: states,
// zone code, sectors, generators, routes, enemies. Reordering these steps in the parser changes
// the message for a level with several faults.
TEST(LevelFileErrors, FirstFailureInParseOrderWins) {
    // These helpers write different words, so the order in which a case calls them does not
    // matter.
    const auto bad_states = [](LabImage& l) { l.set_word(10, 19); };
    const auto bad_zone = [](LabImage& l) { l.set_word(14, 19); };
    const auto bad_sector = [](LabImage& l) { l.set_word(20, l.length()); };
    const auto bad_generator = [](LabImage& l) { l.set_word(16, 20); };
    const auto bad_routes = [](LabImage& l) { l.set_word(8, 20); };
    run_level_cases({
        {"states before zone code",
         {},
         [&](LabImage& l) {
             bad_zone(l);
             bad_states(l);
             return "Invalid connection state table offset"s;
         }},
        {"zone code before sectors",
         {},
         [&](LabImage& l) {
             bad_sector(l);
             bad_zone(l);
             return "Invalid zone access code offset"s;
         }},
        {"sector blocks before generators", [](Level& l) { l.sectors[3].entities[0].vertex = 9; },
         [&](LabImage& l) {
             // The other fault sits in the last of the four sectors, so the sector blocks are read
             // through before the generator table is checked.
             bad_generator(l);
             return "Level 3 sector 3: invalid entity vertex index"s;
         }},
        {"generators before routes",
         {},
         [&](LabImage& l) {
             bad_routes(l);
             bad_generator(l);
             return "Invalid generator table offset"s;
         }},
        {"routes before enemies", [](Level& l) { l.enemies[0].sector = 9; },
         [&](LabImage& l) {
             bad_routes(l);
             return "Invalid sector route table bounds"s;
         }},
    });
}

TEST(LevelFileErrors, ValuesAtTheirLimitsAreAccepted) {
    run_level_cases({
        {"last sector, vertex and polygon",
         [](Level& l) {
             // Sector 3 and polygon 3 are the last of four, and vertex 4 is the last of five. One
             // more is refused in the tests above.
             l.sectors[0].neighbors[0] = 3;
             l.sectors[0].walls[0].end_vertex = 4;
             l.sectors[0].polygons[0].routes[0].next = 3;
             l.sectors[0].routes[0].next = 3;
             l.enemies[0].sector = 3;
             l.generator_sectors = {0, 3};
         },
         [](LabImage&) { return ""s; }},
        {"states run to the level end",
         {},
         [](LabImage& l) {
             // A zero end sets no boundary, so the states may use the rest of the level.
             l.set_word(12, 0);
             return ""s;
         }},
        {"zone code in the last four bytes",
         {},
         [](LabImage& l) {
             // Two bytes of code and a zero count end exactly at the level's end.
             l.set_word(14, l.length() - 4);
             l.set_word(l.length() - 2, 0);
             return ""s;
         }},
    });
}

// Offsets naming one stored list: read once per offset, a small file could ask for gigabytes.
TEST(LevelFileSharedLists, ListsReadBeyondTheLevelLengthAreRefused) {
    // What is read counts again each time an offset leads to it: 16 * 64 = 1024 routes here,
    // although 64 are stored. The first case already fails at polygon 1, the second reading of the
    // same block.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string expected;
    } cases[] = {
        {"16 polygon offsets naming one polygon of 64 routes",
         synth::lab_with_shared_polygon(16, 64),
         "Level 1 sector 0 polygon 1: polygons and routes exceed the level length"},
        {"16 sectors naming one list of 64 routes", synth::lab_with_shared_route_list(16, 64),
         "Sector route links: polygons and routes exceed the level length"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_error(c.bytes, 0), c.expected);
    }
}

TEST(LevelFileSharedLists, SharingThatFitsTheLevelIsRead) {
    const auto levels = test::small_levels();
    // If the sample values were equal, the checks below would pass without any sharing, so the
    // test stops here in that case.
    ASSERT_NE(levels[2].sectors[1].polygons[1], levels[2].sectors[1].polygons[0]);
    ASSERT_NE(levels[2].sectors[1].routes, levels[2].sectors[0].routes);
    LabImage lab(synth::write_game_lab(levels), 2);
    const std::size_t table = lab.polygon_table(1);
    lab.set_word(table + 2 + 2, lab.word(table + 2)); // polygon 1 names polygon 0's block
    const std::size_t routes = lab.word(8);
    lab.set_word(routes + 2, lab.word(routes)); // sector 1 names sector 0's route list

    const Level level = lab.parse().level;
    EXPECT_EQ(level.sectors[1].polygons[1], levels[2].sectors[1].polygons[0]);
    EXPECT_EQ(level.sectors[1].polygons[2], levels[2].sectors[1].polygons[2]);
    EXPECT_EQ(level.sectors[1].routes, levels[2].sectors[0].routes);
}

// Sample levels 27 and 28 (indices 26, 27) have 17 and 15 sectors.
struct DefectCase {
    // Level, sector and polygon are indices from 0.
    std::size_t level;
    std::size_t sector;
    std::size_t polygon;
    std::size_t vertex_count;
    std::vector<std::uint16_t> indices;
};

std::vector<std::uint8_t> with_polygon(const DefectCase& c) {
    auto levels = synth::sample_levels(15);
    auto& sector = levels[c.level].sectors[c.sector];
    // Gives the sector exactly vertex_count vertices, so index 19 is out of range for the 16, 17
    // and 18 used below.
    sector.vertices.resize(c.vertex_count);
    sector.polygons[c.polygon].vertex_indices = c.indices;
    return synth::write_game_lab(levels);
}

// This one polygon is accepted with an emptied vertex list although index 19 exceeds its 17
// vertices. Its attributes and routes are stored behind the indices and must still be read, so the
// parser has to step over the list, not abandon the block.
TEST(LevelFileKnownDefect, Level28Sector14Polygon3IsAcceptedEmpty) {
    const auto expected = synth::sample_levels(15)[27].sectors[14];
    const auto level = parse_level(with_polygon({27, 14, 3, 17, {0, 1, 2, 19}}), 27, false).level;
    const auto& polygons = level.sectors[14].polygons;
    ASSERT_EQ(polygons.size(), 4u);
    EXPECT_TRUE(polygons[3].vertex_indices.empty());
    EXPECT_EQ(polygons[3].attributes, expected.polygons[3].attributes);
    EXPECT_EQ(polygons[3].routes, expected.polygons[3].routes);
    EXPECT_EQ(polygons[2], expected.polygons[2]);
}

TEST(LevelFileKnownDefect, TheSameIndicesAnywhereElseFail) {
    // Each entry departs from the accepted polygon in one respect: the level, sector or polygon, a
    // vertex count of 18 or 16, an extra index, or another value or order. The exception must
    // therefore match the exact place, count and list.
    const DefectCase cases[] = {
        {26, 14, 3, 17, {0, 1, 2, 19}}, {27, 13, 3, 17, {0, 1, 2, 19}},
        {27, 14, 2, 17, {0, 1, 2, 19}}, {27, 14, 3, 18, {0, 1, 2, 19}},
        {27, 14, 3, 16, {0, 1, 2, 19}}, {27, 14, 3, 17, {0, 1, 2, 19, 0}},
        {27, 14, 3, 17, {1, 0, 2, 19}}, {27, 14, 3, 17, {0, 1, 2, 20}},
        {27, 14, 3, 17, {0, 1, 19, 2}},
    };
    for (const auto& c : cases) {
        // Messages count levels from 1 but sectors and polygons from 0, so {27, 14, 3} reads
        // "Level 28 sector 14 polygon 3".
        const std::string name = "Level " + std::to_string(c.level + 1) + " sector " +
                                 std::to_string(c.sector) + " polygon " + std::to_string(c.polygon);
        SCOPED_TRACE(name);
        EXPECT_EQ(parse_error(with_polygon(c), c.level), name + ": invalid vertex index");
    }
}

std::vector<Level> empty_levels() {
    std::vector<Level> levels(30);
    for (std::uint32_t i = 0; i < 30; ++i) {
        levels[i].index = i;
        // A different bank in each level makes a parse of the wrong one fail the comparison.
        levels[i].pal_bank = static_cast<std::uint16_t>(i);
    }
    levels[0].player_start = level1_player_start;
    return levels;
}

TEST(LevelFileEdges, TwentyByteLevelHasNoSectors) {
    const auto levels = empty_levels();
    LabImage lab(synth::write_game_lab(levels), 3);
    // The bare header, one byte more than the refused 19.
    ASSERT_EQ(lab.length(), 20u);
    EXPECT_EQ(lab.parse().level, levels[3]);
}

// A level has one coordinate slot for each sector it lacks compared with the largest sector count
// in the file. Level 9 has three sectors, so level 4, with none, gets 3 - 0 = 3 slots and level 9
// gets 3 - 3 = 0.
TEST(LevelFileEdges, BombCoordinatesFillSectorNumbersOfOtherLevels) {
    auto levels = empty_levels();
    levels[9].sectors = synth::sample_levels(3)[3].sectors;
    levels[4].bomb_coordinates = {{1, 2}, {3, 4}, {5, 6}};
    levels[4].zone_access_code = 55;
    levels[4].zone_code_list.assign(10, 9); // bytes after the coordinates
    LabImage lab(synth::write_game_lab(levels), 4);
    EXPECT_EQ(lab.parse().level, levels[4]);
    EXPECT_TRUE(parse_level(lab.bytes, 9, false).level.bomb_coordinates.empty());

    // A level below 20 bytes does not count towards the largest sector count, although the
    // word at its offset 18 (here completed by the next level's first byte) says 2304.
    LabImage shortened = lab;
    // Level 8 keeps its last 19 bytes. The word at its offset 18 joins its own last byte, 0, with
    // level 9's first byte, 9, which gives 9 << 8 = 2304.
    shortened.set_offset_entry(8, shortened.offset_entry(9) - 19);
    EXPECT_EQ(parse_level(shortened.bytes, 4, false).level.bomb_coordinates.size(), 3u);

    // Reading stops where fewer than six bytes are left in the level.
    levels[4].zone_access_code.reset();
    // The zone data lies behind the coordinates. Left in, its offset would point past the cut made
    // below and raise an error.
    levels[4].zone_code_list.clear();
    LabImage cut(synth::write_game_lab(levels), 4);
    // Leaves 31 bytes: the header, one six-byte coordinate and five bytes more. Three slots are
    // due, but the second is incomplete, so one coordinate comes back.
    cut.set_offset_entry(5, static_cast<std::uint32_t>(cut.base() + 20 + 6 + 5));
    const auto level = cut.parse().level;
    EXPECT_EQ(level.bomb_coordinates, (std::vector<Point16>{{1, 2}}));
}

} // namespace
} // namespace korvalen
