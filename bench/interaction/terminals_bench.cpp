// Finding the interface wall in front, asked on every use key: a level of 2000 interface walls
// (a grid of short walls, all facing the player's side) and as many solid walls for the reach
// ray. Target, one core: under 20 microseconds a call.

#include "interaction/terminals.hpp"

#include <benchmark/benchmark.h>
#include <numbers>
#include <vector>

namespace korvalen {
namespace {

void BM_FindInteractiveWall(benchmark::State& state) {
    std::vector<InteractiveWall> walls;
    std::vector<CollisionSegment> segments;
    for (int i = 0; i < 2000; ++i) {
        const double x = 200.0 * (i % 50);
        const double y = 200.0 * (i / 50);
        InteractiveWall wall;
        wall.x1 = x + 100.0;
        wall.y1 = y;
        wall.x2 = x;
        wall.y2 = y;
        walls.push_back(wall);
        segments.push_back({x, y, x + 100.0, y});
    }
    Camera camera;
    camera.x = 50.0 + 200.0 * 25;
    camera.y = 40.0 + 200.0 * 20;
    camera.angle = -std::numbers::pi / 2;
    for (auto _ : state) {
        benchmark::DoNotOptimize(find_interactive_wall(walls, camera, segments));
    }
}
BENCHMARK(BM_FindInteractiveWall);

} // namespace
} // namespace korvalen
