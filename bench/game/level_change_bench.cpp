// Changing to a level that is not remembered, on one core: the level file, lists, doors, grid,
// materials, objects, enemies and the HUD and interface assets, as a lift ride loads them. And
// what the remembered levels cost: the memory a cache of 29 levels holds.

#include "game/level_change.hpp"
#include "game/level_entry.hpp"
#include "synth/installation.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace korvalen {
namespace {

namespace fs = std::filesystem;

// Owns a generated installation on disk for as long as the object lives. The benchmarks declare it
// before their session, so the files are removed only after the session is gone.
class Installation {
public:
    Installation()
        : folder_(fs::temp_directory_path() /
                  ("korvalen-bench-levels-" + std::to_string(::getpid()))) {
        synth::write_installation(folder_, 1);
    }
    ~Installation() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    fs::path lab() const { return folder_ / "GAME.LAB"; }

private:
    fs::path folder_;
};

template <typename T>
std::size_t bytes_of(const std::vector<T>& values) {
    // Capacity rather than size, because reserved but unused slots occupy heap too: room for 8
    // four-byte values counts as 32 bytes even if 5 are in use. Heap owned by the elements
    // themselves is not included, so callers must add it.
    return values.capacity() * sizeof(T);
}

// The heap a remembered level holds: its own lists and every sector's.
std::size_t level_bytes(const Level& level) {
    // sizeof(Level) covers the fixed fields and the vector headers. The sector structs are counted
    // through level.sectors, so the loop below adds only the lists each sector owns, and likewise
    // for polygons. A new list in any of these types has to be added here or the total falls
    // short.
    std::size_t bytes = sizeof(Level) + bytes_of(level.sectors) + bytes_of(level.enemies) +
                        bytes_of(level.connection_states) + bytes_of(level.zone_code_list) +
                        bytes_of(level.generator_sectors) + bytes_of(level.bomb_coordinates);
    for (const Sector& sector : level.sectors) {
        bytes += bytes_of(sector.neighbors) + bytes_of(sector.vertices) + bytes_of(sector.walls) +
                 bytes_of(sector.entities) + bytes_of(sector.polygons) + bytes_of(sector.routes);
        for (const Polygon& polygon : sector.polygons) {
            bytes += bytes_of(polygon.vertex_indices) + bytes_of(polygon.routes);
        }
    }
    return bytes;
}

// Only the level number varies between requests, so differences in cost come from the level and
// not from the arrival.
LevelRequest arrival(std::uint32_t level) {
    return {level, 0, 300, 280, 540, 0, 0, false};
}

void BM_ChangeToUncachedLevel(benchmark::State& state) {
    const Installation installation;
    GameSession session;
    std::ostringstream quiet;
    if (!initialize_world(session, installation.lab(), quiet, quiet)) {
        state.SkipWithError("the generated installation did not load");
        return;
    }
    std::uint32_t next = 1;
    for (auto _ : state) {
        state.PauseTiming();
        // Emptied before each change, outside the timing; otherwise the third change would go back
        // to a level visited two changes earlier and could find it remembered. The log text is
        // dropped as well so that it does not pile up over the iterations.
        session.level_cache.clear();
        quiet.str({});
        state.ResumeTiming();
        if (change_level(session, installation.lab(), arrival(next), false, nullptr, quiet, quiet,
                         0) != LevelChangeResult::Changed) {
            state.SkipWithError("the level change failed");
            return;
        }
        // Alternating between 1 and 2 means a change never asks for the level that the previous
        // one entered.
        next = next == 1 ? 2 : 1;
    }
}
BENCHMARK(BM_ChangeToUncachedLevel)->Unit(benchmark::kMillisecond);

void BM_CacheOfTwentyNineLevels(benchmark::State& state) {
    const Installation installation;
    for (auto _ : state) {
        GameSession session;
        std::ostringstream quiet;
        if (!initialize_world(session, installation.lab(), quiet, quiet)) {
            state.SkipWithError("the generated installation did not load");
            return;
        }
        for (std::uint32_t level = 1; level < 30; ++level) {
            quiet.str({});
            if (change_level(session, installation.lab(), arrival(level), false, nullptr, quiet,
                             quiet, 0) != LevelChangeResult::Changed) {
                state.SkipWithError("a level change failed");
                return;
            }
        }
        // The sum is taken over what the cache really holds, and cached_levels reports that number
        // beside it, so the memory figure can be checked against the expected 29.
        std::size_t cache_bytes = 0;
        for (const auto& [index, level] : session.level_cache) {
            cache_bytes += level_bytes(level);
        }
        state.counters["cached_levels"] = static_cast<double>(session.level_cache.size());
        state.counters["cache_kib"] = static_cast<double>(cache_bytes) / 1024.0;
    }
}
// The result is the memory counter, not the time, so one pass is enough.
BENCHMARK(BM_CacheOfTwentyNineLevels)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace korvalen
