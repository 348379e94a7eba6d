// The ending's pictures, banks and sounds read before it starts, and one frame of the lift ride.
// Targets, one core: the load under 80 ms, its peak memory at most the decoded frames plus 8 MB;
// a ride frame under 0.2 ms.

#include "cinematics/elevator_ride.hpp"
#include "cinematics/ending.hpp"
#include "support/generated_installation.hpp"
#include "support/peak_memory.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace korvalen {
namespace {

namespace fs = std::filesystem;

double decoded_bytes(const EndingResources& resources) {
    return bench_support::decoded_bytes(resources.pictures, resources.banks);
}

void BM_LoadEnding(benchmark::State& state) {
    const fs::path data = bench_support::generated_installation().data();
    bench_support::time_load_with_peak(
        state, [&] { return load_ending(data); },
        [](const EndingResources& r) { return decoded_bytes(r); },
        "target < 80 ms, peak_MB <= budget_MB");
}
BENCHMARK(BM_LoadEnding)->Unit(benchmark::kMillisecond);

// A travel frame: the shaft copied, the cabin scaled in and the picture converted. The ride is
// restarted whenever it leaves its travel, so every measured step draws.
void BM_ElevatorFrame(benchmark::State& state) {
    const ElevatorResources resources =
        load_elevator(bench_support::generated_installation().data());
    ElevatorState ride = elevator_start(resources, 2);
    ride.state = 2;
    ride.level = 100;
    for (auto _ : state) {
        if (ride.state != 2) {
            state.PauseTiming();
            ride = elevator_start(resources, 2);
            ride.state = 2;
            ride.level = 100;
            state.ResumeTiming();
        }
        elevator_step(ride, resources);
        benchmark::DoNotOptimize(ride.rgba.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel("target < 0.2 ms");
}
BENCHMARK(BM_ElevatorFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace korvalen
