#pragma once

#include "formats/level.hpp"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace korvalen::synth {

// Writes a complete "In Korvalen" installation of our own procedural content into `out_dir`:
// GAME.LAB with the thirty levels of make_levels(seed), KORVALEN.EXE with every text table,
// and DATA/ with every file the engine opens (see installation_checklist.hpp). The same seed
// gives the same bytes. Throws std::runtime_error when a file cannot be written.
void write_installation(const std::filesystem::path& out_dir, std::uint64_t seed);

// The DATA folder alone, for the given levels.
void write_data_folder(const std::filesystem::path& data_dir, const std::vector<Level>& levels,
                       std::uint64_t seed);

} // namespace korvalen::synth
