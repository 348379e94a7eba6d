/*
 * Times loading a sprite bank and an effect bank from disk. Both files are generated together on
 * first use, shared by the two benchmarks and removed when the process exits. Throughput is
 * reported against the size of the file on disk, not the decoded data.
 */
#include "formats/dss.hpp"
#include "formats/spr.hpp"
#include "synth/dss_writer.hpp"
#include "synth/palette_writer.hpp"
#include "synth/spr_writer.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace korvalen;

// Files written once per process and removed at exit.
struct BenchFiles {
    // The process id keeps simultaneous runs apart. This member must stay declared before the two
    // paths, because their initializers read it.
    fs::path folder =
        fs::temp_directory_path() / ("korvalen-banks-bench-" + std::to_string(::getpid()));
    fs::path sprites = folder / "OBJET1.SPR";
    fs::path effects = folder / "BANK.DSS";

    BenchFiles() {
        fs::create_directories(folder);
        // About the size of an object bank: 120 images of 64x64.
        std::vector<SprImage> images;
        for (int i = 0; i < 120; ++i) {
            images.push_back(synth::counting_image(64, 64, static_cast<std::uint8_t>(i)));
        }
        synth::save_spr(sprites, images);
        synth::save_dss_bank(effects, synth::sample_effect_bank());
    }
    ~BenchFiles() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

const BenchFiles& files() {
    // Built on the first call, so the files are written before the caller's timed loop starts.
    static const BenchFiles instance;
    return instance;
}

void BM_LoadSpriteBank(benchmark::State& state) {
    const Palette palette = synth::ramp_palette();
    const fs::path& path = files().sprites;
    for (auto _ : state) {
        benchmark::DoNotOptimize(make_sprites(path, palette));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(path)));
}
BENCHMARK(BM_LoadSpriteBank);

void BM_LoadEffectBank(benchmark::State& state) {
    const fs::path& path = files().effects;
    for (auto _ : state) {
        benchmark::DoNotOptimize(load_dss_bank(path));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(path)));
}
BENCHMARK(BM_LoadEffectBank);

} // namespace
