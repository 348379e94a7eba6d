/*
 * Checks two point lookups: whether one polygon of a sector holds a point, and which sector and
 * polygon of a level hold it. Each test builds a small level, then runs a table of points through
 * point_in_polygon or locate_point and names the failing row. The last test passes a counter as
 * well, which pins down how many polygons a search may test and so proves that a sector hint saves
 * work.
 */
#include "world/point_location.hpp"
#include "world_fixtures.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace korvalen {
namespace {

using test::box_sector;

struct InsideCase {
    const char* name;
    Vec2 point;
    bool inside;
};

TEST(PointInPolygon, EdgesCountWithinTolerance) {
    // Room from (100, 200) to (1100, 800).
    const Sector sector = box_sector(0, 100, 200, 1000, 600);
    // The tolerance is pinned between two rows: 0.9e-7 west of the edge at x = 100 still counts as
    // inside, 2e-7 does not. The last row lies exactly on the line x = 1100 of the east edge but
    // 100 below its end at y = 200, so distance to the endless line is not enough.
    const InsideCase cases[] = {
        {"interior", {600, 500}, true},
        {"outside", {50, 500}, false},
        {"on west edge", {100, 500}, true},
        {"on north edge", {600, 800}, true},
        {"on a corner", {1100, 200}, true},
        {"just outside within tolerance", {100 - 0.9e-7, 500}, true},
        {"outside beyond tolerance", {100 - 2e-7, 500}, false},
        {"beyond a corner within tolerance on one axis", {1100 + 0.5e-7, 200 - 0.5e-7}, true},
        {"past the end of an edge", {1100, 100}, false},
    };
    for (const InsideCase& c : cases) {
        EXPECT_EQ(point_in_polygon(c.point, sector, sector.polygons[0]), c.inside) << c.name;
    }
}

TEST(PointInPolygon, UnusableOutlinesContainNothing) {
    Sector sector = box_sector(0, 0, 0, 100, 100);
    // This is vertex 0 of every outline that has one, so a bare edge test would accept it. The
    // other point, (10, 50), lies within the triangle of vertices 0, 1 and 2, so dropping only the
    // bad index 9 would wrongly accept it too.
    const Vec2 on_vertex{0, 0};
    const Polygon cases[] = {
        {{}, 0, {}},
        {{0, 1}, 0, {}},
        {{0, 1, 2, 9}, 0, {}}, // names a vertex the sector does not have
    };
    for (const Polygon& polygon : cases) {
        EXPECT_FALSE(point_in_polygon(on_vertex, sector, polygon));
        EXPECT_FALSE(point_in_polygon({10, 50}, sector, polygon));
    }
}

// Sector 0: two polygons with a 10-unit gap between them (x 0..100 and 110..200).
// Sector 1: from x = 200 on, touching sector 0's second polygon along x = 200.
Level gap_level() {
    Level level;
    Sector first;
    first.vertices = {{0, 0},   {0, 100},   {100, 100}, {100, 0},
                      {110, 0}, {110, 100}, {200, 100}, {200, 0}};
    first.polygons = {{{0, 1, 2, 3}, 0, {}}, {{4, 5, 6, 7}, 0, {}}};
    level.sectors.push_back(first);
    level.sectors.push_back(box_sector(1, 200, 0, 100, 100));
    return level;
}

struct LocateCase {
    const char* name;
    Vec2 point;
    std::optional<std::uint32_t> hint;
    // An empty value here is a default PointLocation, which is the answer for "nowhere".
    PointLocation expected;
};

TEST(LocatePoint, FirstContainingPolygonWithHintFirst) {
    const Level level = gap_level();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The seam at x = 200 belongs to both sectors, so search order decides: sector 0 polygon 1
    // without a hint, sector 1 with hint 1. A hint is only a preference. One that misses, or that
    // is past the two sectors (7), falls back to the full search.
    const LocateCase cases[] = {
        {"first polygon", {50, 50}, std::nullopt, {0, 0, true}},
        {"second polygon", {150, 50}, std::nullopt, {0, 1, true}},
        {"other sector", {250, 50}, std::nullopt, {1, 0, true}},
        {"hole between polygons", {105, 50}, std::nullopt, {}},
        {"hole with a hint", {105, 50}, 0u, {}},
        {"outside everything", {-5, 50}, std::nullopt, {}},
        {"seam goes to the first sector", {200, 50}, std::nullopt, {0, 1, true}},
        {"seam goes to the hinted sector", {200, 50}, 1u, {1, 0, true}},
        {"hint that does not hold the point", {50, 50}, 1u, {0, 0, true}},
        {"hint beyond the sectors", {250, 50}, 7u, {1, 0, true}},
        {"not a number", {nan, 50}, std::nullopt, {}},
        {"infinite", {50, inf}, 0u, {}},
    };
    for (const LocateCase& c : cases) {
        EXPECT_EQ(locate_point(level, c.point, c.hint), c.expected) << c.name;
    }
}

TEST(LocatePoint, HitInHintedSectorTestsNoOtherSector) {
    const Level level = test::row_of_rooms(50);
    // Room 40 spans x from 40000 to 41000.
    const Vec2 in_room_40{40'500, 300};

    std::size_t hinted = 0;
    EXPECT_EQ(locate_point(level, in_room_40, 40u, hinted), (PointLocation{40, 0, true}));
    EXPECT_EQ(hinted, 1u);

    std::size_t unhinted = 0;
    EXPECT_EQ(locate_point(level, in_room_40, std::nullopt, unhinted),
              (PointLocation{40, 0, true}));
    // Rooms 0 to 40 have one polygon each and are tested in order: 41 tests.
    EXPECT_EQ(unhinted, 41u);

    // A wrong hint costs its own polygons, then the others once each.
    std::size_t wrong_hint = 0;
    locate_point(level, in_room_40, 45u, wrong_hint);
    // Room 45 is tested first, then rooms 0 to 40: 42 tests.
    EXPECT_EQ(wrong_hint, 1u + 41u);
}

} // namespace
} // namespace korvalen
