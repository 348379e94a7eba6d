#include "cinematics/cinematic_audio.hpp"
#include "cinematics/cinematic_screen.hpp"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace {

using namespace korvalen;

// One frame's palette lookup: 64000 indices into the RGBA buffer that is uploaded.
void BM_ConvertCanvas(benchmark::State& state) {
    std::vector<std::uint8_t> canvas(cinematic_pixel_count);
    for (std::size_t i = 0; i < canvas.size(); ++i) {
        canvas[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
    }
    CinematicPalette palette{};
    for (std::uint32_t i = 0; i < palette.size(); ++i) {
        palette[i] = i * 0x01010100u | 0xFFu;
    }
    std::vector<std::uint32_t> rgba(cinematic_pixel_count);
    for (auto _ : state) {
        convert_canvas(canvas, palette, rgba);
        benchmark::DoNotOptimize(rgba.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(canvas.size()));
}
BENCHMARK(BM_ConvertCanvas);

// The stream callback's work for one 512-sample request with all eight voices busy (four on
// each mixer); the voices loop so that none ends during the run. Target: under 10 microseconds.
void BM_CinematicAudioCallback512(benchmark::State& state) {
    std::vector<DssSound> sounds(1);
    for (int i = 0; i < 4; ++i) {
        DssSound sound;
        sound.samples.resize(3000 + 250 * static_cast<std::size_t>(i));
        for (std::size_t s = 0; s < sound.samples.size(); ++s) {
            sound.samples[s] = static_cast<float>((s * (7 + i)) % 256) / 128.0f - 1.0f;
        }
        sounds.push_back(std::move(sound));
    }
    CinematicMixers mixers;
    mixers.set_sounds(sounds);
    // A command leaves one voice per mixer; four at once on each is the busiest the callback sees.
    const PlayOptions looping{true, false, false, 0.75f};
    for (std::size_t channel = 0; channel < cinematic_mixer_count; ++channel) {
        for (std::size_t sound = 1; sound <= 4; ++sound) {
            mixers.mixer(channel).play(sound, looping);
        }
    }
    float last = 0.0f;
    for (auto _ : state) {
        answer_request(mixers, 512 * 4, [&last](std::span<const float> chunk) {
            last = chunk.back();
            return true;
        });
        benchmark::DoNotOptimize(last);
    }
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_CinematicAudioCallback512);

} // namespace
