#pragma once

#include "formats/level.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace korvalen::synth {

// A GAME.LAB image of exactly thirty levels, laid out as the game's file: header, offset table,
// then per level its header words, sector table, cross-level bomb coordinates, generator table,
// route table, connection states, enemies, zone access code and the sector blocks.
//
// Tables are written when the level has data for them. Values are written as given, without
// checking indices, so broken fixtures can be written too. Not stored: `player_start` and
// `index` (the reader derives them). The reader returns every level unchanged, except that
// bomb coordinates are padded with (0, 0) up to the largest sector count of the file.
//
// Throws std::invalid_argument for what the format cannot hold: a count other than 30 levels,
// enemies without a zone access code, a zone code list without a code, generator hit points
// without generator sectors, more bomb coordinates than the file's largest sector count
// leaves room for, or a level over 65535 bytes.
std::vector<std::uint8_t> write_game_lab(const std::vector<Level>& levels);
void write_game_lab_file(const std::filesystem::path& path, const std::vector<Level>& levels);

// Thirty well-formed levels with every table filled: a row of square sectors joined by door
// pairs, four triangular polygons per sector with routes, sector routes, enemies, generators
// and zone codes. Level i has sectors_per_level + i % 3 sectors; bomb coordinates are filled
// for every level so the reader returns these values exactly.
std::vector<Level> sample_levels(std::size_t sectors_per_level);

// Small valid images for the fuzz corpus.
std::vector<std::vector<std::uint8_t>> level_fuzz_seeds();

} // namespace korvalen::synth
