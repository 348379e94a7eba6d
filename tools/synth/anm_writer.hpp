#pragma once

#include "formats/file_bytes.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace korvalen::synth {

// One entry of a delta frame's table: move the cursor by `skip`, then write `count` bytes.
struct AnmRun {
    std::uint16_t skip = 0;
    std::uint16_t count = 0;
};

// Building blocks, also for hand-made and deliberately broken fixtures. `palette6` is 768
// bytes of 6-bit components, written as given.
Bytes anm_header(std::span<const std::uint8_t> palette6, std::uint16_t frame_count);
// Appends the packed size, the table (empty, or exactly 200 runs) and the block.
void append_anm_record(Bytes& out, std::span<const AnmRun> table,
                       std::span<const std::uint8_t> block);

// The 200 runs that turn `before` into `after`; `changed` receives the bytes they write. Runs
// beyond 200 are merged across the smallest unchanged gaps. No change gives no runs at all.
std::vector<AnmRun> anm_delta(std::span<const std::uint8_t> before,
                              std::span<const std::uint8_t> after, Bytes& changed);

// A valid animation: frame 0 packed whole, later frames as deltas, an unchanged frame with an
// empty record. Frames are 64000 bytes; a frame that packs beyond 65535 bytes throws.
Bytes write_anm(std::span<const std::uint8_t> palette6, const std::vector<Bytes>& frames);
Bytes write_vga(std::span<const std::uint8_t> palette6, std::span<const std::uint8_t> image);

// A few small valid ANM and VGA images for the fuzz corpus.
std::vector<Bytes> anm_fuzz_seeds();

} // namespace korvalen::synth
