#include "actors/routes.hpp"

#include "world/point_location.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace korvalen {
namespace {

constexpr double infinite_cost = std::numeric_limits<double>::infinity();
// Nodes one search may enter. The generated levels' largest graphs need a few thousand; a
// level file with a dense route graph could otherwise hold an enemy's tick for ever.
constexpr std::size_t max_route_expansions = 100'000;
// An enemy this near a crossing (on both axes) has crossed it.
constexpr double crossing_reach = 50.0;

double chebyshev(Vec2 a, Vec2 b) {
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

struct SectorGraph {
    const Level& level;
    std::size_t node_count() const { return level.sectors.size(); }
    std::span<const SectorRoute> links(std::size_t node) const {
        return level.sectors[node].routes;
    }
    Vec2 crossing(const SectorRoute& link) const {
        return {static_cast<double>(link.x), static_cast<double>(link.y)};
    }
};

struct PolygonGraph {
    const Sector& sector;
    std::size_t node_count() const { return sector.polygons.size(); }
    std::span<const PolygonRoute> links(std::size_t node) const {
        return sector.polygons[node].routes;
    }
    Vec2 crossing(const PolygonRoute& link) const {
        return {static_cast<double>(sector.origin_x) + link.x,
                static_cast<double>(sector.origin_y) + link.y};
    }
};

// One node of the path being explored.
struct SearchFrame {
    std::size_t node = 0;
    Vec2 point;
    std::size_t next_link = 0;
    double step = 0.0; // cost to the crossing of the link being explored below this frame
    RouteLink best{0, infinite_cost};
    // What the rest of the route from here must stay below to improve a route found already.
    double budget = infinite_cost;

    double bound() const { return std::min(best.cost, budget); }
    // The cheapest route wins, and of equal ones the link stored first.
    void offer(std::size_t link, double cost) {
        if (cost < best.cost || (cost == best.cost && link < best.index)) {
            best = {link, cost};
        }
    }
};

// A route through a link costs at least the step to its crossing plus the straight
// (Chebyshev) distance from there to the nearest crossing into the target. When even that is
// more than the bound, the route cannot win; the margin keeps rounding from ever cutting a
// route that would have won or tied.
bool cannot_win(double least_cost, double bound) {
    return least_cost > bound + 1e-9 * std::max(1.0, std::abs(bound));
}

// The crossings of every link that leads into `to`: a route ends at one of them.
template <typename Graph>
std::vector<Vec2> entries_of(const Graph& graph, std::size_t to) {
    std::vector<Vec2> entries;
    for (std::size_t node = 0; node < graph.node_count(); ++node) {
        for (const auto& link : graph.links(node)) {
            if (link.next == to) {
                entries.push_back(graph.crossing(link));
            }
        }
    }
    return entries;
}

// The links straight into the target are taken first: the route they give bounds the search
// through the others.
template <typename Graph>
void take_direct_links(const Graph& graph, std::size_t to, const std::vector<bool>& visited,
                       SearchFrame& frame) {
    const auto links = graph.links(frame.node);
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (links[i].next == to && !visited[to]) {
            frame.offer(i, chebyshev(frame.point, graph.crossing(links[i])));
        }
    }
}

double distance_to_nearest(Vec2 point, const std::vector<Vec2>& entries) {
    double nearest = infinite_cost;
    for (const Vec2 entry : entries) {
        nearest = std::min(nearest, chebyshev(point, entry));
    }
    return nearest;
}

// Depth-first over simple paths with an explicit stack, so long chains of nodes cannot exhaust
// the call stack. Ties keep the first link in stored order. Branches that cannot beat the best
// route found so far are cut: the answer is that of the exhaustive search, at a fraction of its
// work on graphs with many cycles (grids of rooms).
template <typename Graph>
RouteLink best_link(const Graph& graph, std::size_t from, std::size_t to, Vec2 from_point,
                    std::vector<bool>& visited) {
    const std::size_t count = graph.node_count();
    if (from >= count || to >= count) {
        return {0, infinite_cost};
    }
    if (visited.size() < count) {
        visited.resize(count, false);
    }
    const std::vector<Vec2> entries = entries_of(graph, to);
    if (entries.empty()) {
        return {0, infinite_cost};
    }
    std::size_t expansions = 0;
    std::vector<SearchFrame> stack{{from, from_point}};
    visited[from] = true;
    take_direct_links(graph, to, visited, stack.back());
    while (true) {
        SearchFrame& frame = stack.back();
        const auto links = graph.links(frame.node);
        bool descended = false;
        while (frame.next_link < links.size() && !descended) {
            const std::size_t i = frame.next_link++;
            const auto& link = links[i];
            if (link.next >= count || visited[link.next] || link.next == to) {
                continue;
            }
            const Vec2 crossing = graph.crossing(link);
            const double step = chebyshev(frame.point, crossing);
            if (cannot_win(step + distance_to_nearest(crossing, entries), frame.bound())) {
                continue;
            }
            if (++expansions > max_route_expansions) {
                continue; // a graph from disk with too many routes keeps what was found
            }
            frame.step = step;
            visited[link.next] = true;
            descended = true;
            SearchFrame below{link.next, crossing};
            below.budget = frame.bound() - step;
            take_direct_links(graph, to, visited, below);
            stack.push_back(below);
        }
        if (descended) {
            continue;
        }
        visited[frame.node] = false;
        const double rest = frame.best.cost;
        const RouteLink result = frame.best;
        stack.pop_back();
        if (stack.empty()) {
            return result;
        }
        SearchFrame& parent = stack.back();
        parent.offer(parent.next_link - 1, parent.step + rest);
    }
}

RouteStep found_at(Vec2 p) {
    return {p.x, p.y, true};
}

// Inside one sector, from polygon p towards polygon q and then the final point.
RouteStep polygon_stage(const Sector& sector, std::uint32_t p, std::uint32_t q, Vec2 position,
                        Vec2 final_point) {
    for (std::size_t attempt = 0; attempt < sector.polygons.size(); ++attempt) {
        if (p == q) {
            return found_at(final_point);
        }
        std::vector<bool> visited(sector.polygons.size(), false);
        const RouteLink link = best_polygon_link(sector, p, q, position, visited);
        if (!std::isfinite(link.cost)) {
            return {};
        }
        const PolygonRoute& route = sector.polygons[p].routes[link.index];
        const Vec2 crossing = PolygonGraph{sector}.crossing(route);
        if (chebyshev(position, crossing) >= crossing_reach) {
            return found_at(crossing);
        }
        p = route.next;
    }
    return found_at(final_point);
}

} // namespace

RouteLink best_sector_link(const Level& level, std::size_t from, std::size_t to, Vec2 from_point,
                           std::vector<bool>& visited) {
    return best_link(SectorGraph{level}, from, to, from_point, visited);
}

RouteLink best_polygon_link(const Sector& sector, std::size_t from, std::size_t to, Vec2 from_point,
                            std::vector<bool>& visited) {
    return best_link(PolygonGraph{sector}, from, to, from_point, visited);
}

RouteStep next_route_point(const Level& level, RouteLocation enemy, Vec2 enemy_position,
                           RouteLocation target, Vec2 target_position) {
    std::uint32_t e = enemy.sector;
    std::uint32_t p = enemy.polygon;
    std::uint32_t f = target.sector;
    std::uint32_t q = target.polygon;
    Vec2 final_point = target_position;
    for (std::size_t attempt = 0; e != f && attempt < level.sectors.size(); ++attempt) {
        std::vector<bool> visited(level.sectors.size(), false);
        const RouteLink link = best_sector_link(level, e, f, enemy_position, visited);
        if (!std::isfinite(link.cost)) {
            return {};
        }
        const SectorRoute& route = level.sectors[e].routes[link.index];
        const Vec2 crossing{static_cast<double>(route.x), static_cast<double>(route.y)};
        if (chebyshev(enemy_position, crossing) < crossing_reach) {
            const PointLocation at = locate_point(level, crossing, route.next);
            if (!at.found || at.sector != route.next) {
                return {};
            }
            e = route.next;
            p = at.polygon;
            continue;
        }
        const PointLocation at = locate_point(level, crossing, e);
        if (!at.found || at.sector != e) {
            return found_at(crossing);
        }
        // The crossing lies in the enemy's own sector: walk its polygons there first.
        final_point = crossing;
        q = at.polygon;
        f = e;
    }
    if (e != f || e >= level.sectors.size()) {
        return {};
    }
    return polygon_stage(level.sectors[e], p, q, enemy_position, final_point);
}

} // namespace korvalen
