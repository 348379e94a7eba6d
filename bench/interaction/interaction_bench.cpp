// The open interface drawn over the view every frame, and its pictures loaded at level entry
// with both translated copies of the inventory bank made.
// Targets, one core: a frame under 0.2 ms; the load under 30 ms.

#include "interaction/interaction_assets.hpp"
#include "interaction/interaction_draw.hpp"
#include "support/generated_installation.hpp"
#include "text/localization.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace korvalen {
namespace {

namespace fs = std::filesystem;

// Loaded on the first call and shared by the drawing benchmarks. draw_screen() calls it before its
// loop, so neither the load nor the generation of the files counts as drawing time.
const InteractionAssets& assets() {
    static const InteractionAssets loaded =
        load_interaction_assets(bench_support::generated_installation().data());
    return loaded;
}

// Opens the inventory with its detail part active. The battery values go into the state's own
// snapshot, apart from the PlayerState that draw_screen() builds.
InteractionState inventory_state() {
    InteractionState s;
    s.open = true;
    s.mode = InteractionMode::Inventory;
    s.in_detail = true;
    s.detail_cursor = 1;
    s.snapshot.battery = 100000;
    s.snapshot.battery_use = BatteryUse::Radar;
    return s;
}

// Fills in typed text, a cursor and a message together, so a single frame has all three to draw.
InteractionState keypad_state() {
    InteractionState s;
    s.open = true;
    s.mode = InteractionMode::Keypad;
    s.typed = "ABCD";
    s.cursor = 3;
    s.message = "WRONG CODE!!...";
    return s;
}

InteractionState supply_state() {
    InteractionState s;
    s.open = true;
    s.mode = InteractionMode::Compartment;
    s.content = 0x0258;
    s.exchange_mode = true;
    return s;
}

// Draws one fixed state again and again: nothing in the loop advances the screen or the player, so
// the iterations measure the same picture. The canvas is filled once and then drawn over, which
// leaves the cost of a clear out of the result.
void draw_screen(benchmark::State& state, InteractionState screen, int language) {
    const InteractionAssets& a = assets();
    PlayerState player;
    player.battery = 50000;
    std::vector<std::uint32_t> canvas(hud_pixels, 0x202030FFu);
    for (auto _ : state) {
        draw_interaction(a, canvas, screen, player, language);
        benchmark::DoNotOptimize(canvas.data());
        benchmark::ClobberMemory();
    }
}

void BM_DrawInventorySpanish(benchmark::State& state) {
    draw_screen(state, inventory_state(), language_spanish);
}
void BM_DrawKeypadFrench(benchmark::State& state) {
    draw_screen(state, keypad_state(), language_french);
}
void BM_DrawSupplyExchange(benchmark::State& state) {
    draw_screen(state, supply_state(), language_english);
}
void BM_DrawPickupFrame(benchmark::State& state) {
    // Starts from the supply screen and sets the step fields by hand. As the loop does not advance
    // them, this one moment of the animation is what gets timed.
    InteractionState s = supply_state();
    s.step = 16;
    s.step_frame = 12;
    draw_screen(state, s, language_english);
}

void BM_LoadInteractionAssets(benchmark::State& state) {
    // Fetched before the loop so that generating the installation is not timed. The loop then
    // calls the loader directly instead of assets(), whose static would load only once; freeing
    // the previous result is part of each iteration.
    const fs::path data = bench_support::generated_installation().data();
    for (auto _ : state) {
        InteractionAssets loaded = load_interaction_assets(data);
        benchmark::DoNotOptimize(loaded.inventory_french.data());
    }
}

BENCHMARK(BM_DrawInventorySpanish)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawKeypadFrench)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawSupplyExchange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawPickupFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadInteractionAssets)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvalen
