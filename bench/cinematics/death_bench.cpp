/*
 * Times single steps of the death presentation in chosen stages. Pictures and banks are decoded
 * once and shared by the benchmarks. Each benchmark first steps a fresh state to its stage,
 * untimed, then repeats one step there with the frame count reset.
 */
#include "cinematics/death_presentation.hpp"
#include "synth/content_death.hpp"
#include "synth/exe_writer.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

using namespace korvalen;

// The generated installation's pictures and banks, decoded in memory.
const DeathResources& resources() {
    // A function-local static, so decoding happens on the first call, which at_stage makes before
    // timing starts.
    static const DeathResources loaded = [] {
        DeathResources r;
        for (const auto& [name, bytes] : synth::death_pictures(1)) {
            if (name == "MORT0.VGA") {
                r.scene = decode_vga(bytes);
            } else if (name == "MORT1.ANM") {
                r.suffocation = decode_anm(bytes);
            } else {
                // Every picture name not matched above lands here, and a later one would replace
                // an earlier one.
                r.game_over = decode_vga(bytes);
            }
        }
        for (const auto& [name, images] : synth::death_banks()) {
            (name == "MORT0.SPR" ? r.figure : r.font) = images;
        }
        r.lines = synth::default_exe_texts().game_over_lines;
        return r;
    }();
    return loaded;
}

// Steps 0.02 at a time from the start until the stage is current. The loop has no other exit, so
// the stage must be one these inputs reach.
DeathState at_stage(DeathStage stage, GameOverTranslation text) {
    DeathState state;
    const std::vector<std::uint32_t> frame(death_pixel_count, 0x406080FFu);
    death_start(state, resources(), DeathKind::Wounds, frame, std::move(text));
    while (state.stage != stage) {
        death_step(state, resources(), 0.02, false, true);
    }
    return state;
}

// One presented frame of a stage: the step and its drawing. The stage's frame count is held so
// that it never ends. Target: under 0.2 ms.
void death_step_in(benchmark::State& bench, DeathStage stage, GameOverTranslation text) {
    DeathState state = at_stage(stage, std::move(text));
    const int frame = state.frame_count + 10;
    for (auto _ : bench) {
        // The step may change the count, so it is put back each time; the elapsed time passed is
        // 0.0.
        state.frame_count = frame;
        death_step(state, resources(), 0.0, false, true);
        benchmark::DoNotOptimize(state.output.data());
        benchmark::ClobberMemory();
    }
}

void BM_DeathStepFlash(benchmark::State& bench) {
    death_step_in(bench, DeathStage::Flash, {});
}
BENCHMARK(BM_DeathStepFlash);

void BM_DeathStepRisingFigure(benchmark::State& bench) {
    death_step_in(bench, DeathStage::RisingFigure, {});
}
BENCHMARK(BM_DeathStepRisingFigure);

// Differs from the translated case below only in the text's translated flag, so the two timings
// compare directly.
void BM_DeathStepGameOverLines(benchmark::State& bench) {
    death_step_in(bench, DeathStage::WaitForKey, {});
}
BENCHMARK(BM_DeathStepGameOverLines);

// The translated lines are laid out word by word, each frame.
void BM_DeathStepTranslatedLines(benchmark::State& bench) {
    GameOverTranslation text;
    text.translated = true;
    death_step_in(bench, DeathStage::WaitForKey, std::move(text));
}
BENCHMARK(BM_DeathStepTranslatedLines);

} // namespace
