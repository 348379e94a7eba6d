// Level 22's call and the shuttle. Targets, one core: the flight's pictures, banks and texts read
// under 200 ms, their peak memory within the decoded frames plus 8 MB; a flight step with its
// overlay, stars and conversion under 0.3 ms. The call's and the boarding's steps are measured
// alongside, against the same 0.3 ms.

#include "cinematics/cinematic_screen.hpp"
#include "cinematics/communication.hpp"
#include "cinematics/shuttle.hpp"
#include "support/generated_installation.hpp"
#include "support/peak_memory.hpp"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace korvalen {
namespace {

namespace fs = std::filesystem;

constexpr double retrace = 1.0 / 70.0;

double decoded_frame_bytes(const ShuttleResources& resources) {
    double bytes = 0.0;
    for (const auto& scene : resources.frames) {
        for (const auto& frame : scene) {
            bytes += static_cast<double>(frame.size());
        }
    }
    return bytes;
}

void BM_LoadShuttleFlight(benchmark::State& state) {
    const fs::path data = bench_support::generated_installation().data();
    bench_support::time_load_with_peak(
        state, [&] { return load_shuttle(data); },
        [](const ShuttleResources& r) { return decoded_frame_bytes(r); },
        "target < 200 ms, peak_MB <= budget_MB");
}
BENCHMARK(BM_LoadShuttleFlight)->Unit(benchmark::kMillisecond);

const ShuttleResources& flight() {
    static const ShuttleResources resources =
        load_shuttle(bench_support::generated_installation().data());
    return resources;
}

// The flight run up to `scene` and one step into it, so every measured step draws.
ShuttleState flight_at(int scene) {
    ShuttleState state = shuttle_flight_start(flight(), 1);
    while (state.scene != scene) {
        shuttle_flight_step(state, flight(), retrace, false, false);
    }
    shuttle_flight_step(state, flight(), retrace, false, false);
    state.sounds.clear();
    return state;
}

// A retrace of the star flight: the cockpit, its instruments, the typed log, the 200 stars and
// the conversion. Its clock is held back so the scene never ends.
void BM_ShuttleFlightStarsStep(benchmark::State& bench) {
    ShuttleState state = flight_at(5);
    for (auto _ : bench) {
        state.scene_clock = 0;
        shuttle_flight_step(state, flight(), retrace, false, false);
        state.sounds.clear();
        benchmark::DoNotOptimize(state.rgba.data());
        benchmark::ClobberMemory();
    }
    bench.SetLabel("target < 0.3 ms");
}
BENCHMARK(BM_ShuttleFlightStarsStep)->Unit(benchmark::kMicrosecond);

// A retrace of the departure: an animation frame under the cockpit overlay. The frame is held
// at the start so the scene never ends.
void BM_ShuttleFlightDepartureStep(benchmark::State& bench) {
    ShuttleState state = flight_at(2);
    for (auto _ : bench) {
        state.frame = 0;
        shuttle_flight_step(state, flight(), retrace, false, false);
        state.sounds.clear();
        benchmark::DoNotOptimize(state.rgba.data());
        benchmark::ClobberMemory();
    }
    bench.SetLabel("target < 0.3 ms");
}
BENCHMARK(BM_ShuttleFlightDepartureStep)->Unit(benchmark::kMicrosecond);

// A step of the call while a page is typed: a talking frame on both screens, the page so far
// and the conversion. The page is held halfway so it never ends.
void BM_CommunicationPageStep(benchmark::State& bench) {
    const CommunicationResources resources =
        load_communication(bench_support::generated_installation().data());
    CommState state = communication_start(resources, 1);
    while (state.state != 6) {
        CommInput input;
        input.confirm = state.state == 2;
        communication_step(state, resources, retrace, input);
    }
    const std::size_t half = resources.texts.pages[0].size() / 2;
    for (auto _ : bench) {
        state.typed = half;
        state.ticks = 5; // a byte is typed on every step
        communication_step(state, resources, retrace, {});
        benchmark::DoNotOptimize(state.rgba.data());
        benchmark::ClobberMemory();
    }
    bench.SetLabel("target < 0.3 ms");
}
BENCHMARK(BM_CommunicationPageStep)->Unit(benchmark::kMicrosecond);

// A step of the boarding's second question and its picture: the interior, the cabin, three
// centred lines and the conversion, as the host draws each loop.
void BM_BoardingStep(benchmark::State& bench) {
    const BoardingResources resources =
        load_boarding(bench_support::generated_installation().data());
    BoardingView view = boarding_start(BoardingState::SecondQuestion, 1);
    boarding_step(view, {}, 1.0, {});
    std::vector<std::uint8_t> canvas(cinematic_pixel_count);
    CinematicPalette palette{};
    std::vector<std::uint32_t> rgba(cinematic_pixel_count);
    for (auto _ : bench) {
        boarding_step(view, {}, retrace, {});
        boarding_draw(view, resources, canvas, palette);
        convert_canvas(canvas, palette, rgba);
        benchmark::DoNotOptimize(rgba.data());
        benchmark::ClobberMemory();
    }
    bench.SetLabel("target < 0.3 ms");
}
BENCHMARK(BM_BoardingStep)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace korvalen
