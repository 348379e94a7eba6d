/*
 * Times locate_point on two generated room grids, with and without the holding sector passed as a
 * hint. The query points are drawn before timing starts, and the timed loop cycles through them. A
 * second, untimed pass over the same points then yields the polygons_tested counter, so counting
 * adds nothing to the measured time.
 */
#include "bench_levels.hpp"
#include "world/point_location.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace korvalen {
namespace {

struct Query {
    Vec2 point;
    std::uint32_t sector = 0;
};

// Points spread over the level, each with the sector that holds it (the usual hint).
std::vector<Query> queries(const Level& level) {
    // The fixed seed gives the hinted and unhinted runs of a level the same points, so their times
    // can be compared.
    std::mt19937 random(12345);
    double max_x = 0;
    double max_y = 0;
    for (const Sector& sector : level.sectors) {
        // Adding 0.0 makes the sum a double, as std::max needs both arguments of one type;
        // twenty_rooms() gives 6000 by 4800.
        max_x = std::max(max_x, sector.origin_x + bench::room_size + 0.0);
        max_y = std::max(max_y, sector.origin_y + bench::room_size + 0.0);
    }
    std::uniform_real_distribution<double> across(0.0, max_x);
    std::uniform_real_distribution<double> down(0.0, max_y);
    std::vector<Query> result;
    // Points that no sector holds are drawn again, so a level where nothing is found would loop
    // forever.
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
        // The index wraps, so iteration 1024 starts again at the first query.
        const Query& q = qs[i++ % qs.size()];
        benchmark::DoNotOptimize(
            locate_point(level, q.point, hinted ? std::optional(q.sector) : std::nullopt));
    }
    state.counters["polygons_tested"] = polygons_per_query(level, qs, hinted);
}

BENCHMARK_CAPTURE(locate, rooms20_unhinted, bench::twenty_rooms, false);
BENCHMARK_CAPTURE(locate, rooms20_hinted, bench::twenty_rooms, true);
BENCHMARK_CAPTURE(locate, polygons500_unhinted, bench::five_hundred_polygons, false);
BENCHMARK_CAPTURE(locate, polygons500_hinted, bench::five_hundred_polygons, true);

} // namespace
} // namespace korvalen
