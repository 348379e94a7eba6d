#pragma once

// Peak resident memory of one call, read from /proc/self/status (Linux).

#include <benchmark/benchmark.h>
#include <fstream>
#include <malloc.h>
#include <optional>
#include <string>

namespace korvalen::bench_support {

// A "Vm...:  1234 kB" field of /proc/self/status, in bytes.
inline std::optional<double> status_bytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string name;
    while (status >> name) {
        if (name == field + ":") {
            double kilobytes = 0.0;
            status >> kilobytes;
            return kilobytes * 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return std::nullopt;
}

// How far the resident size rose above its size before the call. The heap's free pages are
// handed back first, or the call would reuse them unseen, and the high-water mark restarts from
// the current size, so earlier peaks (the installation's generation) do not count. None when the
// kernel does not let the mark restart.
template <typename Call>
std::optional<double> peak_growth(Call call) {
    ::malloc_trim(0);
    const std::optional<double> before = status_bytes("VmRSS");
    bool restarted = false;
    {
        std::ofstream clear("/proc/self/clear_refs");
        restarted = static_cast<bool>(clear << "5" << std::flush);
    }
    call();
    const std::optional<double> peak = status_bytes("VmHWM");
    if (!restarted || !before || !peak) {
        return std::nullopt;
    }
    return *peak - *before;
}

inline constexpr double megabyte = 1024.0 * 1024.0;

// The bytes of decoded pictures (animations' frames) and sprite banks (images' pixels) that a
// load holds: what its peak memory is weighed against.
template <typename Pictures, typename Banks>
double decoded_bytes(const Pictures& pictures, const Banks& banks) {
    double bytes = 0.0;
    for (const auto& picture : pictures) {
        for (const auto& frame : picture.frames) {
            bytes += static_cast<double>(frame.size());
        }
    }
    for (const auto& bank : banks) {
        for (const auto& image : bank) {
            bytes += static_cast<double>(image.pixels.size());
        }
    }
    return bytes;
}

// Times `load()` and reports the peak memory of one load, taken outside the timed runs, against
// its decoded bytes (`decoded(resources)`) plus 8 MB.
template <typename Load, typename Decoded>
void time_load_with_peak(benchmark::State& state, Load load, Decoded decoded_of,
                         const char* label) {
    double decoded = 0.0;
    const std::optional<double> peak = peak_growth([&] { decoded = decoded_of(load()); });
    if (!peak) {
        state.SkipWithError("peak memory cannot be read from /proc/self");
        return;
    }
    for (auto _ : state) {
        auto resources = load();
        benchmark::DoNotOptimize(&resources);
        benchmark::ClobberMemory();
    }
    state.counters["peak_MB"] = *peak / megabyte;
    state.counters["decoded_MB"] = decoded / megabyte;
    state.counters["budget_MB"] = decoded / megabyte + 8.0;
    state.SetLabel(label);
}

} // namespace korvalen::bench_support
