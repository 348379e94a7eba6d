/*
 * Packs 8-bit colours into 6-bit palette bytes by searching the 64 levels for the nearest
 * expansion, and builds sample palettes, one of them with an out-of-range byte.
 */
#include "synth/palette_writer.hpp"

#include "synth/file_out.hpp"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace korvalen::synth {
namespace {

// Adding 31, half of 63 rounded down, rounds to the nearest: 32 gives 8191 / 63 = 130.
int expand6(int v) {
    return (v * 255 + 31) / 63;
}

} // namespace

std::uint8_t to_palette6(std::uint8_t value) {
    int best = 0;
    for (int v = 1; v < 64; ++v) {
        // The strict comparison leaves a tie with the lower level: 2 lies midway between
        // expansions 0 and 4, so it becomes 0.
        if (std::abs(expand6(v) - value) < std::abs(expand6(best) - value)) {
            best = v;
        }
    }
    return static_cast<std::uint8_t>(best);
}

Bytes write_pal(const Palette& palette) {
    Bytes bytes;
    bytes.reserve(palette6_size);
    for (const Rgb& colour : palette.colors) {
        bytes.push_back(to_palette6(colour.r));
        bytes.push_back(to_palette6(colour.g));
        bytes.push_back(to_palette6(colour.b));
    }
    return bytes;
}

void save_pal(const std::filesystem::path& path, const Palette& palette) {
    save_bytes(path, write_pal(palette));
}

Palette ramp_palette() {
    Palette palette;
    for (int i = 0; i < 256; ++i) {
        // Red repeats after 64 entries and green tells the repeats apart: entries 5 and 69 share
        // red level 5 but have green levels 1 and 17.
        palette.colors[i] = {static_cast<std::uint8_t>(expand6(i % 64)),
                             static_cast<std::uint8_t>(expand6((i / 4) % 64)),
                             static_cast<std::uint8_t>(expand6((i * 7) % 64))};
    }
    return palette;
}

std::vector<Bytes> palette_fuzz_seeds() {
    Bytes ramp = write_pal(ramp_palette());
    Bytes black(palette6_size, 0);
    Bytes white(palette6_size, 63);
    Bytes bad = ramp;
    bad[767] = 64;
    return {ramp, black, white, bad};
}

} // namespace korvalen::synth
