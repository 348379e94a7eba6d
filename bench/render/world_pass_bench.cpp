#include "render/render_scene.hpp"
#include "render/scene_frame.hpp"
#include "support/frame_floor.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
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

// args: size index, variant, threads (0 serial, 1 pool). The time is the world pass's alone;
// x_floor is that time over the frame floor on the same threads, timed alternately.
void world_pass(benchmark::State& state) {
    const Size size = sizes[state.range(0)];
    const SceneOptions options = options_for(static_cast<int>(state.range(1)));
    RenderWorkers* workers = state.range(2) != 0 ? pool() : nullptr;
    SceneFrame frame;
    // The first frame pays for the buffers' first touch; the composer keeps them.
    scene().render_into(bench_camera, size.width, size.height, options, workers, frame);
    bench_support::FrameFloor floor(size.width, size.height);
    bench_support::time_over_floor(state, floor, workers, [&] {
        scene().render_into(bench_camera, size.width, size.height, options, workers, frame);
        benchmark::DoNotOptimize(frame.pixels.data());
        return frame.ok;
    });
    state.SetItemsProcessed(state.iterations() * size.width * size.height);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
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
BENCHMARK(world_pass)->Apply(world_pass_args)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor on its own: every pixel of the frame written once (args: size index, pool).
void frame_floor(benchmark::State& state) {
    const Size size = sizes[state.range(0)];
    RenderWorkers* workers = state.range(1) != 0 ? pool() : nullptr;
    bench_support::FrameFloor floor(size.width, size.height);
    floor.write(workers);
    for (auto _ : state) {
        floor.write(workers);
    }
    state.SetItemsProcessed(state.iterations() * size.width * size.height);
}
BENCHMARK(frame_floor)
    ->ArgNames({"size", "pool"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvalen
