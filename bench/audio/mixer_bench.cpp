/*
 * Times the mixer filling one 512-sample block after mixer_voices looping clips have been started.
 * The clips are synthesised and handed over before the timed loop, so only the mixing is measured.
 */
#include "audio/mixer.hpp"

#include <array>
#include <benchmark/benchmark.h>
#include <cstddef>
#include <vector>

namespace {

using namespace korvalen;

// The device asks for about 512 samples at a time; four looping voices is the busiest mix.
void BM_MixFourLoopingVoices(benchmark::State& state) {
    std::vector<Clip> clips;
    for (std::size_t i = 0; i < mixer_voices; ++i) {
        std::vector<float> samples(3000 + 250 * i);
        for (std::size_t s = 0; s < samples.size(); ++s) {
            samples[s] = static_cast<float>((s * (7 + i)) % 256) / 128.0f - 1.0f;
        }
        // Taken before the move below, after which the size of samples can't be relied on; the
        // first clip gives 500, 2800 and 3000.
        const std::size_t count = samples.size();
        clips.push_back(Clip{std::move(samples), 0.8f, ClipLoop{500, count - 200, count}});
    }
    Mixer mixer;
    mixer.set_clips(std::move(clips));
    for (std::size_t clip = 0; clip < mixer_voices; ++clip) {
        mixer.play(clip, {});
    }
    std::array<float, 512> out{};
    for (auto _ : state) {
        mixer.mix(out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}
BENCHMARK(BM_MixFourLoopingVoices);

} // namespace
