// The ending's pictures, banks and sounds read before it starts, and one frame of the lift ride.
// Targets, one core: the load under 80 ms; a ride frame under 0.2 ms.

#include "cinematics/elevator_ride.hpp"
#include "cinematics/ending.hpp"
#include "synth/installation.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace korvalen {
namespace {

namespace fs = std::filesystem;

// A generated installation for the run, removed when the program ends.
struct BenchInstallation {
    fs::path root =
        fs::temp_directory_path() / ("korvalen-bench-ending-" + std::to_string(::getpid()));
    BenchInstallation() { synth::write_installation(root, 1); }
    ~BenchInstallation() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path data() const { return root / "DATA"; }
};

const BenchInstallation& installation() {
    static const BenchInstallation kit;
    return kit;
}

void BM_LoadEnding(benchmark::State& state) {
    const fs::path data = installation().data();
    for (auto _ : state) {
        EndingResources resources = load_ending(data);
        benchmark::DoNotOptimize(resources.pictures.data());
    }
    state.SetLabel("target < 80 ms");
}
BENCHMARK(BM_LoadEnding)->Unit(benchmark::kMillisecond);

// A travel frame: the shaft copied, the cabin scaled in and the picture converted. The ride is
// restarted whenever it leaves its travel, so every measured step draws.
void BM_ElevatorFrame(benchmark::State& state) {
    const ElevatorResources resources = load_elevator(installation().data());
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
