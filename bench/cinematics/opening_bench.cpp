// The way in: the introduction's resources read and checked before it starts, the credits'
// soundtrack computed before they start, and one introduction step with its picture.
// Targets, one core: the load under 150 ms with its peak memory at most the decoded pictures and
// banks plus 8 MB; the soundtrack under 60 ms; a step under 0.3 ms.

#include "cinematics/credits_timeline.hpp"
#include "cinematics/introduction.hpp"
#include "support/generated_installation.hpp"
#include "support/peak_memory.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>

namespace korvalen {
namespace {

namespace fs = std::filesystem;

double decoded_bytes(const IntroResources& resources) {
    return bench_support::decoded_bytes(resources.pictures, resources.banks);
}

void BM_LoadIntroduction(benchmark::State& state) {
    const fs::path data = bench_support::generated_installation().data();
    bench_support::time_load_with_peak(
        state, [&] { return load_intro(data); },
        [](const IntroResources& r) { return decoded_bytes(r); },
        "target < 150 ms, peak_MB <= budget_MB");
}
BENCHMARK(BM_LoadIntroduction)->Unit(benchmark::kMillisecond);

void BM_CreditsSoundtrack(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<float> samples = credits_soundtrack();
        benchmark::DoNotOptimize(samples.data());
    }
    state.SetLabel("target < 60 ms");
}
BENCHMARK(BM_CreditsSoundtrack)->Unit(benchmark::kMillisecond);

// Steps at each scene's own rate, so every step is a retrace step; the introduction starts
// again when it ends, and its sound commands are dropped as the player would take them.
void BM_IntroductionStep(benchmark::State& state) {
    const IntroResources resources = load_intro(bench_support::generated_installation().data());
    IntroState intro = intro_start(resources, false, 1);
    for (auto _ : state) {
        if (intro.scene == intro_finished) {
            state.PauseTiming();
            intro = intro_start(resources, false, 1);
            state.ResumeTiming();
        }
        intro_step(intro, resources, intro_step_seconds(intro.scene), false, false);
        intro.sounds.clear();
        benchmark::DoNotOptimize(intro.rgba.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel("target < 0.3 ms");
}
BENCHMARK(BM_IntroductionStep)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace korvalen
