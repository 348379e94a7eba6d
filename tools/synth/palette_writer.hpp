#pragma once

#include "formats/file_bytes.hpp"
#include "formats/palette.hpp"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace korvalen::synth {

// The 6-bit value that expands to `value`, or the nearest one when none does.
std::uint8_t to_palette6(std::uint8_t value);

// 768 bytes of a .PAL file.
Bytes write_pal(const Palette& palette);
void save_pal(const std::filesystem::path& path, const Palette& palette);

// Every index a distinct colour that survives the 6-bit round trip exactly.
Palette ramp_palette();

std::vector<Bytes> palette_fuzz_seeds();

} // namespace korvalen::synth
