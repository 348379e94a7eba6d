/*
 * Checks the level and map commands against the same levels loaded directly through load_level.
 * The totals helper counts the parts of a loaded level, and the tests compare those counts with
 * the number of matching lines in the text or coloured marks in the SVG. Chosen walls are then
 * checked in detail, with their ends turned into world positions by world_vertex. Level numbers
 * start at 1 on the command line but at 0 in load_level, so each test shifts by one between the
 * two.
 */
#include "dump/dump_fixture.hpp"
#include "formats/level_file.hpp"
#include "support/installation.hpp"
#include "support/temp_dir.hpp"
#include "world/geometry.hpp"

#include <gtest/gtest.h>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using namespace dump_test;
using testing_support::shared_installation;
using testing_support::TempDir;

// Level-wide sums of parts that are stored per sector or, for polygon_routes, per polygon. Door
// walls are counted in walls as well, so the plain walls number walls - door_walls.
struct Totals {
    std::size_t walls = 0;
    std::size_t door_walls = 0;
    std::size_t entities = 0;
    std::size_t polygons = 0;
    std::size_t polygon_routes = 0;
    std::size_t sector_routes = 0;
};

// Walks each sector once. Routes between polygons hang on the polygon and routes between sectors
// on the sector, which is why only the former need the inner loop.
Totals totals(const Level& level) {
    Totals t;
    for (const Sector& sector : level.sectors) {
        t.walls += sector.walls.size();
        t.entities += sector.entities.size();
        t.polygons += sector.polygons.size();
        t.sector_routes += sector.routes.size();
        for (const Wall& wall : sector.walls) {
            t.door_walls += is_door_wall(wall) ? 1 : 0;
        }
        for (const Polygon& polygon : sector.polygons) {
            t.polygon_routes += polygon.routes.size();
        }
    }
    return t;
}

std::string lab() {
    return (shared_installation() / "GAME.LAB").string();
}

// Every level prints in full: one line for each thing the file holds, and nothing left out.
TEST(DumpLevel, EveryLevelListsEachOfItsParts) {
    for (std::size_t n = 1; n <= game_lab_level_count; ++n) {
        SCOPED_TRACE(n);
        const DumpResult result = run_tool({"level", lab(), std::to_string(n)});
        ASSERT_EQ(result.exit_code, 0) << result.err;
        const Level level = load_level(lab(), n - 1).level;
        const Totals t = totals(level);
        const std::string& text = result.out;
        // Matches only at position 0, so the level heading and the bank line must open the output
        // with nothing before them.
        EXPECT_EQ(text.rfind("Level " + std::to_string(n) + "\nBanks: palette PAL" +
                                 std::to_string(level.pal_bank) + ", walls DALLE" +
                                 std::to_string(level.dalle_bank) + ", objects OBJET" +
                                 std::to_string(level.objet_bank) + ", monsters MONS" +
                                 std::to_string(level.mons_bank) + "\n",
                             0),
                  0u);
        // The patterns from here on start with a newline and the exact indentation, which ties
        // each to the beginning of a line. Thus "\n  polygon " cannot match a "    route to
        // polygon " line, and the two route kinds differ by their indent too.
        EXPECT_EQ(count_of(text, "\nSector "), level.sectors.size());
        EXPECT_EQ(count_of(text, "\n  wall "), t.walls);
        // Door walls are told by the end of their line, so each also counts among the wall lines
        // above.
        EXPECT_EQ(count_of(text, ", door\n"), t.door_walls);
        EXPECT_EQ(count_of(text, "\n  entity "), t.entities);
        EXPECT_EQ(count_of(text, "\n  polygon "), t.polygons);
        EXPECT_EQ(count_of(text, "\n    route to polygon "), t.polygon_routes);
        EXPECT_EQ(count_of(text, "\n  route to sector "), t.sector_routes);
        EXPECT_EQ(count_of(text, "\n  enemy "), level.enemies.size());
        EXPECT_EQ(count_of(text, "\n  connection "), level.connection_states.size());
        EXPECT_NE(text.find("\nConnections: " + std::to_string(level.connection_states.size())),
                  std::string::npos);
        // A wall that named a vertex its sector lacks would print this phrase, so its absence
        // means that every printed end was resolved.
        EXPECT_EQ(text.find("no such vertex"), std::string::npos);
    }
}

// The first level's start and the door in front of it, as a reader of the text would check them.
TEST(DumpLevel, FirstLevelShowsItsStartAndDoorsWithWorldPositions) {
    const DumpResult result = run_tool({"level", lab(), "1"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.out.find("Player start: sector 0, local (300, 320), angle 180 half-degrees\n"),
              std::string::npos);
    const Level level = load_level(lab(), 0).level;
    const Sector& sector = level.sectors[0];
    for (std::size_t w = 0; w < sector.walls.size(); ++w) {
        const Wall& wall = sector.walls[w];
        if (!is_door_wall(wall)) {
            continue;
        }
        // The result is dereferenced without a check, so the vertex numbers of this sector's walls
        // must be valid.
        const Vec2 a = *world_vertex(sector, wall.start_vertex);
        const Vec2 b = *world_vertex(sector, wall.end_vertex);
        char line[200];
        // Has to agree with the tool's line character for character: %g drops trailing zeros, and
        // the type is four upper-case hex digits. Neighbours are kept in a list parallel to the
        // walls, hence the index w.
        std::snprintf(line, sizeof line,
                      "  wall %zu: vertex %u -> %u, (%g, %g) -> (%g, %g), type 0x%04X, link %u, "
                      "neighbour %u, door\n",
                      w, wall.start_vertex, wall.end_vertex, a.x, a.y, b.x, b.y, wall.type,
                      wall.link, sector.neighbors[w]);
        EXPECT_NE(result.out.find(line), std::string::npos) << line;
        // Both door walls of a connection are named on its line.
        const std::string door = "door wall " + std::to_string(w) + " of sector 0";
        // The colon after the number keeps connection 1 from matching the line of connection 12.
        const std::string connection = "  connection " + std::to_string(wall.link) + ": ";
        const std::size_t at = result.out.find(connection);
        ASSERT_NE(at, std::string::npos);
        // Cuts out the single line up to its newline, so door walls of later connections are not
        // counted.
        const std::string connection_line = result.out.substr(at, result.out.find('\n', at) - at);
        EXPECT_NE(connection_line.find(door), std::string::npos) << connection_line;
        EXPECT_EQ(count_of(connection_line, "door wall "), 2u) << connection_line;
    }
}

// The map is to scale, one unit per level unit, with +Y up: a wall's ends sit where the level's
// bounds put them, doors in their own colour, and one marker per entity and route point.
TEST(DumpMap, WallsDoorsEntitiesAndRoutesAreDrawnToScale) {
    for (const int n : {1, 7, 30}) {
        SCOPED_TRACE(n);
        TempDir folder;
        const fs::path svg_path = folder.path() / "map.svg";
        const DumpResult result = run_tool({"map", lab(), std::to_string(n), svg_path.string()});
        ASSERT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(result.out, "Wrote " + svg_path.string() + "\n");
        const std::string svg = read_text(svg_path);
        EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
        EXPECT_TRUE(svg.ends_with("</svg>\n"));

        const Level level = load_level(lab(), static_cast<std::size_t>(n - 1)).level;
        const Totals t = totals(level);
        // The limits start far outside in the wrong direction, so the first vertex replaces all
        // four.
        double min_x = 1e9;
        double max_y = -1e9;
        double max_x = -1e9;
        double min_y = 1e9;
        for (const Sector& sector : level.sectors) {
            for (std::size_t v = 0; v < sector.vertices.size(); ++v) {
                const Vec2 p = *world_vertex(sector, v);
                min_x = std::min(min_x, p.x);
                max_x = std::max(max_x, p.x);
                min_y = std::min(min_y, p.y);
                max_y = std::max(max_y, p.y);
            }
        }
        char view_box[100];
        // The drawing leaves 400 units free on each side, which adds 800 to both width and height.
        std::snprintf(view_box, sizeof view_box, "viewBox=\"0 0 %g %g\"", max_x - min_x + 800,
                      max_y - min_y + 800);
        EXPECT_NE(svg.find(view_box), std::string::npos) << view_box;

        const Sector& sector = level.sectors.front();
        const Wall& wall = sector.walls.front();
        const Vec2 a = *world_vertex(sector, wall.start_vertex);
        const Vec2 b = *world_vertex(sector, wall.end_vertex);
        char ends[120];
        // SVG y grows downwards, so y is subtracted from max_y + 400 while x is only shifted. A
        // vertex at (min_x, max_y) lands at (400, 400), and one 100 units lower in the world at y
        // = 500.
        std::snprintf(ends, sizeof ends, "<line x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\"",
                      a.x - min_x + 400, max_y + 400 - a.y, b.x - min_x + 400, max_y + 400 - b.y);
        EXPECT_NE(svg.find(ends), std::string::npos) << ends;

        // Each kind of mark has its own colour, so counting the attribute counts the marks. Using
        // one of these colours for anything else in the drawing would break the sums.
        EXPECT_EQ(count_of(svg, "stroke=\"#f0a030\""), t.door_walls);
        EXPECT_EQ(count_of(svg, "stroke=\"#d8d8d8\""), t.walls - t.door_walls);
        EXPECT_EQ(count_of(svg, "fill=\"#40c8e0\""), t.entities);
        EXPECT_EQ(count_of(svg, "fill=\"#60d060\""), t.polygon_routes);
        EXPECT_EQ(count_of(svg, "fill=\"#c060f0\""), t.sector_routes);
        // The start is optional in a level, and without one no marker may be drawn.
        EXPECT_EQ(count_of(svg, "<title>player start</title>"), level.player_start ? 1u : 0u);
    }
}

} // namespace
} // namespace korvalen
