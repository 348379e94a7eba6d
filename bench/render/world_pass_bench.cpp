#include "render/render_scene.hpp"
#include "render/scene_frame.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace korvalen {
namespace {

using namespace render_test;

struct Size {
    int width;
    int height;
};
constexpr Size sizes[] = {{320, 150}, {1280, 600}, {1920, 1080}, {2560, 1080}, {3840, 2160}};

enum Variant : int { WallsOnly, WithFloor, WithFisheye, WithSpriteDepth };

// One scene for all benchmarks: the showroom hall with textured walls, from a camera that sees
// walls across the whole view with floor and ceiling above and below them.
Scene& scene() {
    static Scene s = [] {
        WallMaterialSet set;
        set.textures = wall_textures();
        return Scene(showroom_level(), set, floor_textures());
    }();
    return s;
}

const Camera bench_camera = camera_at(2000, 2200, -20);

RenderWorkers* pool() {
    static const std::unique_ptr<RenderWorkers> workers =
        std::make_unique<RenderWorkers>(render_thread_count(std::thread::hardware_concurrency()));
    return workers.get();
}

SceneOptions options_for(int variant) {
    SceneOptions o;
    o.floor = variant != WallsOnly;
    o.fisheye = variant == WithFisheye;
    o.sprite_layers = variant == WithSpriteDepth;
    return o;
}

// args: size index, variant, threads (0 serial, 1 pool)
void world_pass(benchmark::State& state) {
    const Size size = sizes[state.range(0)];
    const SceneOptions options = options_for(static_cast<int>(state.range(1)));
    RenderWorkers* workers = state.range(2) != 0 ? pool() : nullptr;
    SceneFrame frame;
    // The first frame pays for the buffers' first touch; the composer keeps them.
    scene().render_into(bench_camera, size.width, size.height, options, workers, frame);
    for (auto _ : state) {
        scene().render_into(bench_camera, size.width, size.height, options, workers, frame);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * size.width * size.height);
}

void world_pass_args(benchmark::internal::Benchmark* b) {
    b->ArgNames({"size", "variant", "pool"});
    for (int s = 0; s < static_cast<int>(std::size(sizes)); ++s) {
        for (int v : {WallsOnly, WithFloor, WithFisheye, WithSpriteDepth}) {
            for (int p : {0, 1}) {
                b->Args({s, v, p});
            }
        }
    }
}
BENCHMARK(world_pass)->Apply(world_pass_args)->Unit(benchmark::kMillisecond);

// What filling a frame and its depth buffer once costs: the floor any world pass stands on.
void fill_floor(const Size size, std::vector<std::uint32_t>& pixels, std::vector<double>& depth) {
    const auto n = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    pixels.resize(n);
    depth.resize(n);
    std::fill(pixels.begin(), pixels.end(), 0x141720FFu);
    std::fill(depth.begin(), depth.end(), std::numeric_limits<double>::infinity());
    benchmark::DoNotOptimize(pixels.data());
    benchmark::DoNotOptimize(depth.data());
    benchmark::ClobberMemory();
}

void fill_frame_and_depth(benchmark::State& state) {
    const Size size = sizes[state.range(0)];
    std::vector<std::uint32_t> pixels;
    std::vector<double> depth;
    fill_floor(size, pixels, depth);
    for (auto _ : state) {
        fill_floor(size, pixels, depth);
    }
}
BENCHMARK(fill_frame_and_depth)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The world pass (textured walls, floor and ceiling, on the pool) against the fill, measured
// alternately in one run: `ratio` is world / fill.
void world_pass_over_fill(benchmark::State& state) {
    using clock = std::chrono::steady_clock;
    const Size size = sizes[state.range(0)];
    const SceneOptions options = options_for(WithFloor);
    std::vector<std::uint32_t> pixels;
    std::vector<double> depth;
    SceneFrame frame;
    scene().render_into(bench_camera, size.width, size.height, options, pool(), frame);
    fill_floor(size, pixels, depth);
    double world_seconds = 0;
    double fill_seconds = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        scene().render_into(bench_camera, size.width, size.height, options, pool(), frame);
        const auto t1 = clock::now();
        fill_floor(size, pixels, depth);
        const auto t2 = clock::now();
        world_seconds += std::chrono::duration<double>(t1 - t0).count();
        fill_seconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["world_ms"] = 1e3 * world_seconds / n;
    state.counters["fill_ms"] = 1e3 * fill_seconds / n;
    state.counters["ratio"] = world_seconds / fill_seconds;
    state.counters["world_fps"] = n / world_seconds;
}
BENCHMARK(world_pass_over_fill)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvalen
