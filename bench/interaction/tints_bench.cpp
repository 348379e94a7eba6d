// Tinting one full-HD frame, the largest the composer usually hands over: a lamp's tint, the
// optics and the copy when nothing tints.

#include "interaction/tints.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace korvalen {
namespace {

constexpr std::size_t frame_pixels = 1920 * 1080;

std::vector<std::uint32_t> test_frame() {
    std::vector<std::uint32_t> frame(frame_pixels);
    std::uint32_t value = 0x12345678u;
    for (std::uint32_t& pixel : frame) {
        value = value * 1664525u + 1013904223u;
        pixel = value | 0xFFu;
    }
    return frame;
}

void tint_frame(benchmark::State& state, Tint tint) {
    const std::vector<std::uint32_t> in = test_frame();
    std::vector<std::uint32_t> out(in.size());
    for (auto _ : state) {
        apply_tint(in, out, tint);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(in.size()));
}

BENCHMARK_CAPTURE(tint_frame, lamp, Tint{80, 63, 0, 0, false})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(tint_frame, optics, Tint{0, 0, 0, 0, true})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(tint_frame, copy, Tint{})->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvalen
