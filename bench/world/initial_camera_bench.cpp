#include "bench_levels.hpp"
#include "world/initial_camera.hpp"

#include <benchmark/benchmark.h>

namespace korvalen {
namespace {

// The sampled search runs only for a level without a player start.
void initial_camera_search(benchmark::State& state, Level (*make_level)()) {
    const Level level = make_level();
    for (auto _ : state) {
        benchmark::DoNotOptimize(initial_camera(level));
    }
}

BENCHMARK_CAPTURE(initial_camera_search, rooms20, bench::twenty_rooms)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(initial_camera_search, polygons500, bench::five_hundred_polygons)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvalen
