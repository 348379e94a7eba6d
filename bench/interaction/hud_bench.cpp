// The helmet drawn over a view every frame: the busiest status (weapon firing, drops running,
// radar with blips, every indicator, three text blocks) and a quiet one.
// Target, one core: under 50 microseconds a frame.

#include "interaction/hud.hpp"
#include "synth/content_interface.hpp"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace korvalen {
namespace {

HudAssets generated_assets() {
    HudAssets assets;
    for (std::size_t i = 0; i < assets.colors.size(); ++i) {
        const auto v = static_cast<std::uint32_t>(i);
        // Packs four bytes with a full low byte, so each entry is a distinct opaque colour. For i
        // = 40 the bytes are 0x28, 0xD7, 280 & 0xFF = 0x18 and 0xFF, giving 0x28D718FF.
        assets.colors[i] = v << 24 | (255 - v) << 16 | (v * 7 & 0xFF) << 8 | 0xFF;
    }
    assets.casque = synth::casque_images();
    assets.drops = synth::goutte_images();
    for (int w = 0; w < 6; ++w) {
        assets.weapons.banks[static_cast<std::size_t>(w)].images = synth::arme_images(w);
    }
    return assets;
}

// Sets as many optional parts at once as the timing needs; the notice and the two alerts make up
// the three text blocks.
HudStatus busy_status() {
    HudStatus s;
    s.health = 640;
    s.oxygen = 100000;
    s.weapon = 2;
    s.weapon_shown = true;
    s.flash = true;
    s.barrel = 1;
    s.ammo = 321;
    s.near = true;
    s.near_count = 10;
    s.radar_on = true;
    s.radar_phase = 5;
    s.blips = {{{24, 188, 0}, {14, 192, 1}, {33, 180, 2}, {40, 175, 0}, {5, 195, 1}}};
    // Has to match the number of blips listed above.
    s.blip_count = 5;
    s.battery = 1000;
    s.battery_in_use = true;
    s.bottle_present = true;
    s.card_count = 3;
    s.injector_count = 2;
    s.notice = "ZONE 3";
    s.alerts = {"ATTENTION:\r\n  IMPOSSIBLE TO OPEN PORTAL!\r\n  DISABLE THE SECURITY  ",
                "ATTENTION:\r\n4M 59S UNTIL EXPLOSION!"};
    s.language = language_spanish;
    return s;
}

// Fields left out here keep the defaults of HudStatus, so the gap between the two benchmarks is
// the cost of the parts that only the busy status sets.
HudStatus quiet_status() {
    HudStatus s;
    s.health = 1000;
    s.oxygen = 288000;
    s.weapon = 0;
    s.weapon_shown = true;
    s.ammo = 20;
    return s;
}

void draw(benchmark::State& state, const HudStatus& status) {
    const HudAssets assets = generated_assets();
    // 320 x 200 pixels, filled once. The canvas is not cleared between iterations, so each frame
    // is drawn over the previous one and the time holds only the HUD drawing.
    std::vector<std::uint32_t> canvas(64'000, 0x202030FFu);
    for (auto _ : state) {
        draw_hud(assets, status, canvas);
        benchmark::DoNotOptimize(canvas.data());
        benchmark::ClobberMemory();
    }
}

void BM_DrawHudBusy(benchmark::State& state) {
    draw(state, busy_status());
}
BENCHMARK(BM_DrawHudBusy)->Unit(benchmark::kMicrosecond);

void BM_DrawHudQuiet(benchmark::State& state) {
    draw(state, quiet_status());
}
BENCHMARK(BM_DrawHudQuiet)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace korvalen
