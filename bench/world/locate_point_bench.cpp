#include "world/point_location.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace korvalen {
namespace {

// A grid of square rooms, each cut into `strips` convex polygons side by side.
Level strip_rooms(std::uint16_t columns, std::uint16_t rows, std::uint16_t strips) {
    constexpr std::uint16_t size = 1200;
    const auto strip = static_cast<std::uint16_t>(size / strips);
    Level level;
    for (std::uint16_t r = 0; r < rows; ++r) {
        for (std::uint16_t c = 0; c < columns; ++c) {
            Sector sector;
            sector.origin_x = static_cast<std::uint16_t>(c * size);
            sector.origin_y = static_cast<std::uint16_t>(r * size);
            for (std::uint16_t s = 0; s <= strips; ++s) {
                const auto x = static_cast<std::uint16_t>(s * strip);
                sector.vertices.push_back({x, 0});
                sector.vertices.push_back({x, size});
            }
            for (std::uint16_t s = 0; s < strips; ++s) {
                const auto v = static_cast<std::uint16_t>(2 * s);
                const std::vector<std::uint16_t> outline{v, static_cast<std::uint16_t>(v + 1),
                                                         static_cast<std::uint16_t>(v + 3),
                                                         static_cast<std::uint16_t>(v + 2)};
                sector.polygons.push_back({outline, 0, {}});
            }
            level.sectors.push_back(sector);
        }
    }
    return level;
}

Level twenty_rooms() {
    return strip_rooms(5, 4, 6); // 20 sectors, 120 polygons
}

Level five_hundred_polygons() {
    return strip_rooms(10, 5, 10); // 50 sectors, 500 polygons
}

struct Query {
    Vec2 point;
    std::uint32_t sector = 0;
};

// Points spread over the level, each with the sector that holds it (the usual hint).
std::vector<Query> queries(const Level& level) {
    std::mt19937 random(12345);
    double max_x = 0;
    double max_y = 0;
    for (const Sector& sector : level.sectors) {
        max_x = std::max(max_x, sector.origin_x + 1200.0);
        max_y = std::max(max_y, sector.origin_y + 1200.0);
    }
    std::uniform_real_distribution<double> across(0.0, max_x);
    std::uniform_real_distribution<double> down(0.0, max_y);
    std::vector<Query> result;
    while (result.size() < 1024) {
        const Vec2 point{across(random), down(random)};
        if (const PointLocation at = locate_point(level, point); at.found) {
            result.push_back({point, at.sector});
        }
    }
    return result;
}

// Average polygons tested per query, outside the timed loop.
double polygons_per_query(const Level& level, const std::vector<Query>& qs, bool hinted) {
    std::size_t tested = 0;
    for (const Query& q : qs) {
        locate_point(level, q.point, hinted ? std::optional(q.sector) : std::nullopt, tested);
    }
    return static_cast<double>(tested) / static_cast<double>(qs.size());
}

void locate(benchmark::State& state, Level (*make_level)(), bool hinted) {
    const Level level = make_level();
    const std::vector<Query> qs = queries(level);
    std::size_t i = 0;
    for (auto _ : state) {
        const Query& q = qs[i++ % qs.size()];
        benchmark::DoNotOptimize(
            locate_point(level, q.point, hinted ? std::optional(q.sector) : std::nullopt));
    }
    state.counters["polygons_tested"] = polygons_per_query(level, qs, hinted);
}

BENCHMARK_CAPTURE(locate, rooms20_unhinted, twenty_rooms, false);
BENCHMARK_CAPTURE(locate, rooms20_hinted, twenty_rooms, true);
BENCHMARK_CAPTURE(locate, polygons500_unhinted, five_hundred_polygons, false);
BENCHMARK_CAPTURE(locate, polygons500_hinted, five_hundred_polygons, true);

} // namespace
} // namespace korvalen
