#pragma once

// The floor every frame benchmark stands on: writing each pixel of an RGBA frame of the same
// size once, split over the same render threads in bands of rows. A renderer's time is reported
// as a multiple of this floor, timed alternately in the same iterations, so the figure holds from
// one machine to the next.

#include "render/render_workers.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvalen::bench_support {

class FrameFloor {
public:
    FrameFloor(int width, int height)
        : width_(static_cast<std::size_t>(std::max(width, 1))),
          height_(static_cast<std::size_t>(std::max(height, 1))), pixels_(width_ * height_) {}

    void write(RenderWorkers* workers) {
        // A new value each time, so no write can be dropped as a repeat.
        const std::uint32_t value = 0x10203000u + (++frame_ & 0xFFu);
        std::uint32_t* const pixels = pixels_.data();
        const std::size_t width = width_;
        const std::size_t grain = std::max<std::size_t>(4, 16'384 / width);
        parallel_for(workers, height_, grain, [&](std::size_t begin, std::size_t end) {
            std::fill(pixels + begin * width, pixels + end * width, value);
        });
        benchmark::DoNotOptimize(pixels);
        benchmark::ClobberMemory();
    }

private:
    std::size_t width_;
    std::size_t height_;
    std::vector<std::uint32_t> pixels_;
    std::uint32_t frame_ = 0;
};

// Runs `work` (returning false on failure), then `reference` when given, then `after` when given,
// then the floor, in every iteration. The benchmark's own time is the work's alone (register it
// with UseManualTime()); the counters give the floor, the work as a multiple of it (x_floor, and
// best_x_floor from the fastest iteration of each), with a reference its time and the work as a
// multiple of it (x_world), and with an `after` step (what finishes the work but is not part of
// the figure, such as presenting) its time and its multiple of the floor (after_x_floor).
template <typename Work, typename Reference, typename After>
bool time_over_floor(benchmark::State& state, FrameFloor& floor, RenderWorkers* workers, Work work,
                     Reference* reference, After* after) {
    using Clock = std::chrono::steady_clock;
    floor.write(workers); // first touch
    Clock::duration work_total{};
    Clock::duration reference_total{};
    Clock::duration after_total{};
    Clock::duration floor_total{};
    // The fastest iteration of each, as well: on a shared machine it is the one nothing else
    // interrupted.
    Clock::duration work_best = Clock::duration::max();
    Clock::duration floor_best = Clock::duration::max();
    bool ok = true;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        ok = work() && ok;
        const Clock::time_point worked = Clock::now();
        if (reference != nullptr) {
            ok = (*reference)() && ok;
        }
        const Clock::time_point referenced = Clock::now();
        if (after != nullptr) {
            ok = (*after)() && ok;
        }
        const Clock::time_point finished = Clock::now();
        floor.write(workers);
        const Clock::time_point floored = Clock::now();
        floor_total += floored - finished;
        floor_best = std::min(floor_best, floored - finished);
        after_total += finished - referenced;
        reference_total += referenced - worked;
        work_total += worked - start;
        work_best = std::min(work_best, worked - start);
        state.SetIterationTime(std::chrono::duration<double>(worked - start).count());
    }
    const double n =
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const auto ms = [n](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / n;
    };
    state.counters["floor_ms"] = ms(floor_total);
    state.counters["x_floor"] = ms(work_total) / ms(floor_total);
    if (state.iterations() > 0) {
        state.counters["best_x_floor"] = std::chrono::duration<double>(work_best).count() /
                                         std::chrono::duration<double>(floor_best).count();
    }
    if (reference != nullptr) {
        state.counters["world_ms"] = ms(reference_total);
        state.counters["x_world"] = ms(work_total) / ms(reference_total);
    }
    if (after != nullptr) {
        state.counters["after_ms"] = ms(after_total);
        state.counters["after_x_floor"] = ms(after_total) / ms(floor_total);
    }
    return ok;
}

template <typename Work, typename Reference>
bool time_over_floor(benchmark::State& state, FrameFloor& floor, RenderWorkers* workers, Work work,
                     Reference* reference) {
    bool (*none)() = nullptr;
    return time_over_floor(state, floor, workers, work, reference, none);
}

template <typename Work>
bool time_over_floor(benchmark::State& state, FrameFloor& floor, RenderWorkers* workers,
                     Work work) {
    bool (*none)() = nullptr;
    return time_over_floor(state, floor, workers, work, none, none);
}

} // namespace korvalen::bench_support
