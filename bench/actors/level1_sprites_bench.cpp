// The world pass of generated level 1 at 1920 x 1080 (the 16:9 field of view), with its objects
// and enemies as sprite layers and without them: what the sprite pass adds to a frame.
// sprites: 0 no layers, 1 empty layers (the depth bookkeeping alone), 2 objects and enemies;
// pool: 0 on the caller alone, 1 on the render workers.

#include "actors/level1_bench_view.hpp"
#include "actors/level1_view.hpp"
#include "render/sprite_pass.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

namespace korvalen {
namespace {

constexpr int frame_width = 1920;
constexpr int frame_height = 1080;
// 16:9 layouts draw 427 native columns; the field of view follows.
constexpr double reference_width = frame_width * 320.0 / 427.0;

using bench::level1;

Camera camera_at(double x, double y, double degrees) {
    Camera camera;
    camera.x = x;
    camera.y = y;
    camera.angle = degrees * std::numbers::pi / 180.0;
    return camera;
}

// 0: the patrol hall with both its enemies and its props in sight. 1: the south-west corner
// of the arrival hall looking across the level, so that every object and enemy lies inside the
// field of view (most of them behind walls).
Camera camera_for(int scene) {
    return scene == 0 ? camera_at(3350, 2550, -135) : camera_at(1010, 1010, 45);
}

RenderWorkers* pool() {
    static const std::unique_ptr<RenderWorkers> workers = [] {
        const unsigned n = render_thread_count(std::thread::hardware_concurrency());
        return n > 1 ? std::make_unique<RenderWorkers>(n) : nullptr;
    }();
    return workers.get();
}

std::size_t sprites_in_view(actors_test::Level1View& level, const Camera& camera) {
    const WorldView view = make_world_view(camera, frame_width, frame_height, reference_width);
    std::size_t count = 0;
    const auto count_layer = [&](const std::vector<Sprite>& bank,
                                 const std::vector<SceneSprite>& sprites) {
        for (const SceneSprite& s : sprites) {
            if (s.image < bank.size()) {
                const SpriteProjection p = project_sprite(s, bank[s.image], view);
                count += p.valid && !sprite_box(p, view.width, view.height).empty() ? 1 : 0;
            }
        }
    };
    count_layer(level.objects().sprites, level.objects().instances);
    count_layer(level.enemies().sprites, level.enemies().scene);
    return count;
}

void BM_Level1WorldPass(benchmark::State& state) {
    actors_test::Level1View& level = level1();
    const Camera camera = camera_for(static_cast<int>(state.range(0)));
    const auto sprites = static_cast<actors_test::SpriteLayers>(state.range(1));
    RenderWorkers* workers = state.range(2) != 0 ? pool() : nullptr;
    std::vector<std::uint32_t> framebuffer;
    DepthSet depth;
    for (auto _ : state) {
        const bool ok = level.render(camera, frame_width, frame_height, sprites, framebuffer, depth,
                                     pool(), reference_width);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(framebuffer.data());
    }
    state.counters["sprites_in_view"] = static_cast<double>(sprites_in_view(level, camera));
    state.counters["sprites_total"] =
        static_cast<double>(level.objects().instances.size() + level.enemies().scene.size());
    state.counters["threads"] = workers != nullptr ? workers->thread_count() : 1;
}
BENCHMARK(BM_Level1WorldPass)
    ->ArgNames({"scene", "sprites", "pool"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The three frames back to back in every iteration, so that a busy machine slows them alike;
// the counters are the medians of the per-iteration increases over the frame without sprites.
void BM_Level1SpriteShare(benchmark::State& state) {
    actors_test::Level1View& level = level1();
    const Camera camera = camera_for(static_cast<int>(state.range(0)));
    RenderWorkers* workers = state.range(1) != 0 ? pool() : nullptr;
    std::vector<std::uint32_t> framebuffer;
    DepthSet depth;
    std::vector<double> depth_share;
    std::vector<double> sprite_share;
    for (auto _ : state) {
        double t[3];
        for (int mode = 0; mode < 3; ++mode) {
            const auto start = std::chrono::steady_clock::now();
            level.render(camera, frame_width, frame_height,
                         static_cast<actors_test::SpriteLayers>(mode), framebuffer, depth, workers,
                         reference_width);
            benchmark::DoNotOptimize(framebuffer.data());
            t[mode] = seconds_since(start);
        }
        depth_share.push_back(t[1] / t[0] - 1.0);
        sprite_share.push_back(t[2] / t[0] - 1.0);
    }
    state.counters["depth_only_pct"] = 100.0 * median(depth_share);
    state.counters["with_sprites_pct"] = 100.0 * median(sprite_share);
}
BENCHMARK(BM_Level1SpriteShare)
    ->ArgNames({"scene", "pool"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvalen
