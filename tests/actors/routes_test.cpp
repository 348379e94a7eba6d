/*
 * Checks the search for a way through linked sectors and polygons, first on bare graphs and then
 * on a small level with real geometry. The link searches return the first link to take together
 * with the cost of the whole path, where a step costs the larger of its x and y distances.
 * next_route_point turns such links into the point to walk to next, passing over crossings that
 * the walker has practically reached. The last tests set the search against a plain exhaustive one
 * on random graphs and against a graph too dense to walk through completely.
 */
#include "actors/routes.hpp"
#include "world/world_fixtures.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace korvalen {
namespace {

// A level whose sectors hold only route links: node n leads to each (next, x, y) of links[n].
Level route_graph(const std::vector<std::vector<SectorRoute>>& links) {
    Level level;
    for (const auto& out : links) {
        Sector s;
        s.routes = out;
        // The position in this list is the node number that the links refer to, so the order must
        // be kept. A link may name a node beyond the end, and some cases do so on purpose.
        level.sectors.push_back(s);
    }
    return level;
}

TEST(RouteSearch, BestLinkHasTheSmallestChebyshevSum) {
    struct Case {
        const char* name;
        std::vector<std::vector<SectorRoute>> links;
        std::vector<bool> visited;
        std::size_t index;
        double cost;
    };
    const double none = INFINITY;
    // From (0, 0) by way of node 1: 100 to (100, 0), then 900 to (1000, 0), in all 1000. By way of
    // node 2: 50 to (0, 50), then 50 to (0, 100), in all 100. The second link wins although it is
    // stored later.
    const std::vector<std::vector<SectorRoute>> detour = {
        {{1, 100, 0}, {2, 0, 50}}, {{3, 1000, 0}}, {{3, 0, 100}}, {}};
    // The tie costs 10 + 20 = 30 either way. The cyclic graph costs 10 + 10 + 20 = 40 along (10,
    // 0), (20, 0) and (40, 0); its links back lead to nodes already on the path. In the last case
    // node 9 does not exist, which leaves the second link at a cost of 7.
    const Case cases[] = {
        {"the short way round", detour, {false, false, false, false}, 1, 100},
        {"a node already on the path is avoided", detour, {false, false, true, false}, 0, 1000},
        {"equal sums: the first stored link",
         {{{1, 10, 0}, {2, 0, 10}}, {{3, 10, 20}}, {{3, 20, 10}}, {}},
         {false, false, false, false},
         0,
         30},
        {"unreachable", {{{1, 10, 0}}, {{0, 0, 0}}, {}, {}}, {false, false, false, false}, 0, none},
        {"cycles end",
         {{{1, 10, 0}}, {{2, 20, 0}, {0, 0, 0}}, {{0, 5, 5}, {1, 9, 9}, {3, 40, 0}}, {}},
         {false, false, false, false},
         0,
         40},
        {"links to missing nodes are ignored",
         {{{9, 0, 0}, {3, 7, 0}}, {}, {}, {}},
         {false, false, false, false},
         1,
         7},
    };
    for (const Case& c : cases) {
        const Level level = route_graph(c.links);
        std::vector<bool> visited = c.visited;
        const RouteLink link = best_sector_link(level, 0, 3, {0, 0}, visited);
        EXPECT_EQ(link.cost, c.cost) << c.name;
        // Without a route there is no link to name, so the index is compared only for a finite
        // cost.
        if (std::isfinite(c.cost)) {
            EXPECT_EQ(link.index, c.index) << c.name;
        }
        // The search marks nodes in the caller's set while it runs. A mark left behind would close
        // that node to the caller's next search.
        EXPECT_EQ(visited, c.visited) << c.name << ": the visited set comes back as it was";
    }
}

TEST(RouteSearch, PolygonCrossingsAreRelativeToTheSector) {
    Sector sector;
    sector.origin_x = 1000;
    sector.origin_y = 2000;
    sector.polygons.resize(3);
    sector.polygons[0].routes = {{1, 10, 0}};
    sector.polygons[1].routes = {{2, 20, 30}};
    std::vector<bool> visited(3, false);
    // The point is in world units while the polygon links count from the sector's origin. Link
    // (10, 0) lies at (1010, 2000), which costs 10, and the step on to (20, 30) costs max(10, 30)
    // = 30. Leaving out the origin would make the first step cost 2000.
    const RouteLink link = best_polygon_link(sector, 0, 2, {1000, 2000}, visited);
    EXPECT_EQ(link.index, 0u);
    EXPECT_EQ(link.cost, 10 + 30);
}

// Sector 0: 1000 x 1000 at the origin, split at x = 500 into polygon 0 (west) and 1 (east).
// Sector 1: a 40-unit-wide passage at x = 1000. Sector 2: 1000 x 1000 at x = 1040. Sector 3:
// a closed room far away.
Level corridor(std::uint16_t crossing_0_to_1_x = 1000) {
    Level level;
    Sector hall;
    hall.vertices = {{0, 0}, {0, 1000}, {500, 1000}, {500, 0}, {1000, 1000}, {1000, 0}};
    // Vertices 2 and 3, the ends of the dividing line at x = 500, belong to both polygons. Each
    // polygon stores its own link to the other, at the middle of that line.
    hall.polygons = {{{0, 1, 2, 3}, 0, {{1, 500, 500}}}, {{3, 2, 4, 5}, 0, {{0, 500, 500}}}};
    hall.routes = {{1, crossing_0_to_1_x, 500}};
    level.sectors.push_back(hall);
    level.sectors.push_back(test::box_sector(1, 1000, 0, 40, 1000));
    // A crossing is stored once for each direction, so both sectors must give the same point for
    // the way there and back. Sector 3 gets no link at all, which makes it unreachable.
    level.sectors.back().routes = {{0, 1000, 500}, {2, 1040, 500}};
    level.sectors.push_back(test::box_sector(2, 1040, 0, 1000, 1000));
    level.sectors.back().routes = {{1, 1040, 500}};
    level.sectors.push_back(test::box_sector(3, 5000, 0, 100, 100));
    return level;
}

TEST(RoutePoint, WalksLinkByLinkTowardsTheTarget) {
    const Level level = corridor();
    struct Case {
        const char* name;
        RouteLocation from;
        Vec2 position;
        RouteLocation to;
        Vec2 target;
        RouteStep step;
    };
    // The limit of 50 is measured from the walker. From (480, 500) the crossing at x = 500 is 20
    // away and counts as passed. From x = 1000 the crossings at 1000 and 1040 are 0 and 40 away,
    // so both are skipped and the target remains. From x = 990 the second one is exactly 50 away,
    // which is no longer near enough, so it is the next point.
    const Case cases[] = {
        {"same polygon: the target itself",
         {2, 0},
         {1500, 500},
         {2, 0},
         {1600, 600},
         {1600, 600, true}},
        {"other polygon: its crossing", {0, 0}, {100, 500}, {0, 1}, {800, 500}, {500, 500, true}},
        {"within 50 of a polygon crossing: already crossed",
         {0, 0},
         {480, 500},
         {0, 1},
         {800, 600},
         {800, 600, true}},
        {"sector crossing in the own sector: first the polygons towards it",
         {0, 0},
         {100, 500},
         {2, 0},
         {1500, 500},
         {500, 500, true}},
        {"then the sector crossing", {0, 1}, {700, 500}, {2, 0}, {1500, 500}, {1000, 500, true}},
        {"standing on two crossings in a row skips both",
         {0, 1},
         {1000, 500},
         {2, 0},
         {1500, 500},
         {1500, 500, true}},
        {"beyond one crossing, the next",
         {0, 1},
         {990, 500},
         {2, 0},
         {1500, 500},
         {1040, 500, true}},
        {"unreachable target", {0, 0}, {100, 500}, {3, 0}, {5050, 50}, {0, 0, false}},
        {"unknown sector", {99, 0}, {100, 500}, {2, 0}, {1500, 500}, {0, 0, false}},
        {"unknown polygon", {0, 0xFFFF}, {100, 500}, {0, 1}, {800, 500}, {0, 0, false}},
    };
    for (const Case& c : cases) {
        const RouteStep step = next_route_point(level, c.from, c.position, c.to, c.target);
        EXPECT_EQ(step.found, c.step.found) << c.name;
        // The coordinates are compared only for a step that was found; the zeros in the failing
        // cases are fillers.
        if (c.step.found) {
            EXPECT_EQ(step.x, c.step.x) << c.name;
            EXPECT_EQ(step.y, c.step.y) << c.name;
        }
    }
}

TEST(RoutePoint, ACrossingOutsideTheSectorItLeadsToEndsTheSearch) {
    const Level level = corridor(980); // lies in sector 0, not in the passage
    // From x = 970 the crossing at 980 is 10 away and counts as passed, so the search goes on from
    // there in sector 1. That sector begins at x = 1000 and has no polygon around the crossing.
    const RouteStep step = next_route_point(level, {0, 1}, {970, 500}, {2, 0}, {1500, 500});
    EXPECT_FALSE(step.found);
}

// The search as first written: every simple path, in stored order, the first of equal ones.
RouteLink exhaustive_link(const Level& level, std::size_t from, std::size_t to, Vec2 point,
                          std::vector<bool>& visited) {
    // The mark lasts as long as this call, so it covers just the nodes on the current path.
    // Another branch may pass through the same node again, and the caller gets its set back as it
    // was, given that the starting node was unmarked.
    visited[from] = true;
    RouteLink best{0, INFINITY};
    const std::vector<SectorRoute>& links = level.sectors[from].routes;
    for (std::size_t i = 0; i < links.size(); ++i) {
        const SectorRoute& link = links[i];
        // The range check must come first, because visited has no entry for a missing node.
        if (link.next >= level.sectors.size() || visited[link.next]) {
            continue;
        }
        const Vec2 crossing{static_cast<double>(link.x), static_cast<double>(link.y)};
        const double step =
            std::max(std::abs(point.x - crossing.x), std::abs(point.y - crossing.y));
        // The path ends on reaching the target, so the last step has nothing to add. A dead end
        // returns infinity, which carries through the sum. If from and to are the same node, the
        // mark set above rules it out as a target and the cost stays infinite.
        const double rest =
            link.next == to ? 0.0 : exhaustive_link(level, link.next, to, crossing, visited).cost;
        // A strict comparison keeps the first stored of equal links, and an infinite sum does not
        // replace the starting value.
        if (step + rest < best.cost) {
            best = {i, step + rest};
        }
    }
    visited[from] = false;
    return best;
}

// Random graphs whose crossings share a few coordinates, so that many routes tie.
TEST(RouteSearch, CuttingHopelessBranchesKeepsTheExhaustiveAnswer) {
    // The fixed seed repeats the same graphs in each run with the same standard library, so a
    // reported round can be looked up again.
    std::mt19937 random(20261215);
    const auto below = [&random](int n) {
        return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(random));
    };
    for (int round = 0; round < 3000; ++round) {
        const int nodes = 2 + below(8);
        std::vector<std::vector<SectorRoute>> links(static_cast<std::size_t>(nodes));
        for (auto& out : links) {
            for (int k = below(5); k > 0; --k) {
                // The node is drawn from one more than there are, so some links lead to a missing
                // node. Coordinates are 0, 100, 200 or 300, and a node gets at most four links.
                out.push_back({static_cast<std::uint16_t>(below(nodes + 1)),
                               static_cast<std::uint16_t>(below(4) * 100),
                               static_cast<std::uint16_t>(below(4) * 100)});
            }
        }
        const Level level = route_graph(links);
        const std::size_t from = static_cast<std::size_t>(below(nodes));
        const std::size_t to = static_cast<std::size_t>(below(nodes));
        // Quarters and halves are exact in binary, so the sums carry no rounding error and the
        // costs below can be compared for equality.
        const Vec2 point{below(400) + 0.25, below(400) + 0.5};
        std::vector<bool> visited(static_cast<std::size_t>(nodes), false);
        std::vector<bool> reference_visited = visited;
        const RouteLink found = best_sector_link(level, from, to, point, visited);
        const RouteLink expected = exhaustive_link(level, from, to, point, reference_visited);
        ASSERT_EQ(found.cost, expected.cost) << "round " << round;
        if (std::isfinite(expected.cost)) {
            ASSERT_EQ(found.index, expected.index) << "round " << round;
        }
    }
}

// Thirty rooms all joined to each other at one spot, the target behind the last: every order
// of the rooms is a route of the same cost. The search gives up its exhaustive walk in time and
// keeps a route it found.
TEST(RouteSearch, ADenseGraphFromDiskCannotHoldTheSearch) {
    constexpr std::uint16_t rooms = 30;
    // One node more than there are rooms: nodes 0 to 29 are the rooms and node 30 is the target.
    std::vector<std::vector<SectorRoute>> links(rooms + 1);
    for (std::uint16_t a = 0; a < rooms; ++a) {
        for (std::uint16_t b = 0; b < rooms; ++b) {
            if (a != b) {
                links[a].push_back({b, 500, 500});
            }
        }
    }
    // Only room 29 leads to the target, so a route must pass through it.
    links[rooms - 1].push_back({rooms, 900, 900});
    const Level level = route_graph(links);
    std::vector<bool> visited(rooms + 1, false);
    const RouteLink link = best_sector_link(level, 0, rooms, {500, 500}, visited);
    // Steps between the rooms cost 0 because the crossings share one spot, and the last one from
    // (500, 500) to (900, 900) costs 400. The index is not checked, as many first links lead to
    // the same sum.
    EXPECT_EQ(link.cost, 400);
}

} // namespace
} // namespace korvalen
