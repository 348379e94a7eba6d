/*
 * Times parse_level on a generated game file held in memory, visiting all thirty levels in each
 * iteration. The two benchmarks differ only in the last argument, so their gap shows what that
 * flag saves or costs.
 */
#include "formats/level_file.hpp"
#include "synth/level_writer.hpp"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Thirty levels of 40 to 42 sectors, each with four polygons, doors, routes and enemies.
const std::vector<std::uint8_t>& representative_game_lab() {
    // Encoded once and kept for the whole process, which keeps the returned reference valid and
    // the writer out of the timed loops.
    static const auto bytes = korvalen::synth::write_game_lab(korvalen::synth::sample_levels(40));
    return bytes;
}

void BM_ParseAllThirtyLevels(benchmark::State& state) {
    const auto& bytes = representative_game_lab();
    for (auto _ : state) {
        for (std::size_t i = 0; i < 30; ++i) {
            auto file = korvalen::parse_level(bytes, i, false);
            benchmark::DoNotOptimize(file);
        }
    }
    // One iteration covers the thirty levels, so it is credited with the whole file.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ParseAllThirtyLevels)->Unit(benchmark::kMillisecond);

void BM_ListLevelBanks(benchmark::State& state) {
    const auto& bytes = representative_game_lab();
    for (auto _ : state) {
        for (std::size_t i = 0; i < 30; ++i) {
            auto file = korvalen::parse_level(bytes, i, true);
            benchmark::DoNotOptimize(file);
        }
    }
}
BENCHMARK(BM_ListLevelBanks)->Unit(benchmark::kMicrosecond);

} // namespace
