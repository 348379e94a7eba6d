// One frame of the open map: darkening the whole 320 x 200 view, the plan, the marker, the
// compass and the caption. It runs every frame while the map is up.

#include "interaction/map_screen.hpp"
#include "synth/font_writer.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <numbers>
#include <vector>

namespace korvalen {
namespace {

SprImage solid(int width, int height, std::uint8_t index) {
    return {width, height, 0, 0,
            std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), index)};
}

MapAssets bench_assets() {
    std::vector<SprImage> compass{solid(32, 32, 2)};
    for (int d = 1; d <= 8; ++d) {
        // Odd positions get 7 x 7 pieces and even ones 6 x 6, each with its own index: d = 3 gives
        // a 7 x 7 image of index 13. With the 32 x 32 image in front and the 3 x 3 one behind, the
        // list has ten images, told apart by position.
        const int side = d % 2 == 1 ? 7 : 6;
        compass.push_back(solid(side, side, static_cast<std::uint8_t>(10 + d)));
    }
    compass.push_back(solid(3, 3, 200));
    HudColors colors{};
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // Repeats i in the upper three bytes and fills the lowest, an opaque grey: 0x20 becomes
        // 0x202020FF.
        colors[i] = static_cast<std::uint32_t>(i) * 0x01010100u | 0xFFu;
    }
    return make_map_assets(std::vector<SprImage>(map_zone_count, solid(160, 120, 1)),
                           std::move(compass), colors,
                           synth::write_interface_font(8, synth::font_3x8_glyphs()));
}

void draw_open_map(benchmark::State& state) {
    const MapAssets assets = bench_assets();
    std::vector<std::uint32_t> view(hud_pixels);
    std::uint32_t value = 0x12345678u;
    for (std::uint32_t& pixel : view) {
        // A fixed seed gives the same noisy view in each run, so timings stay comparable.
        value = value * 1664525u + 1013904223u;
        pixel = value | 0xFFu;
    }
    std::vector<std::uint32_t> canvas(hud_pixels);
    for (auto _ : state) {
        // The map darkens the view in place, so each iteration needs a fresh copy; without it the
        // picture would get darker frame after frame. Both vectors have the same size, so the copy
        // reuses the buffer, but its time is part of the result.
        canvas = view;
        draw_map(assets, canvas, 0, 1300, 1320, std::numbers::pi / 2, true);
        benchmark::DoNotOptimize(canvas.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(draw_open_map)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace korvalen
