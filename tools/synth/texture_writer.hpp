#pragma once

#include "formats/file_bytes.hpp"
#include "formats/spr.hpp"

#include <filesystem>
#include <span>
#include <vector>

namespace korvalen::synth {

// Writers take indexed images (row-major `pixels`, anchors ignored); the level palette is
// written beside them with save_pal.

// DALLE<n>.DAL content: 60x74 textures stored column by column. A valid bank holds 35 (n = 5)
// or 54 textures; other counts are allowed for broken fixtures.
Bytes write_wall_bank(std::span<const SprImage> textures);
// SOL<n>.DAS content: two 128x128 images side by side in 128 rows of 256 bytes.
Bytes write_floor_bank(const SprImage& floor, const SprImage& ceiling);
// ADALLE.SPR content: an ordinary sprite bank.
Bytes write_wall_overlays(std::span<const SprImage> images);

// The same, written as DALLE<bank>.DAL, SOL<bank>.DAS and ADALLE.SPR in `data_folder`.
void save_wall_bank(const std::filesystem::path& data_folder, int bank,
                    std::span<const SprImage> textures);
void save_floor_bank(const std::filesystem::path& data_folder, int bank, const SprImage& floor,
                     const SprImage& ceiling);
void save_wall_overlays(const std::filesystem::path& data_folder, std::span<const SprImage> images);

// Patterned content of the right sizes: as many wall textures as bank `bank` holds, a floor
// and a ceiling, and the twenty overlay images.
std::vector<SprImage> sample_wall_textures(int bank);
SprImage sample_floor_texture();
SprImage sample_ceiling_texture();
std::vector<SprImage> sample_wall_overlays();

} // namespace korvalen::synth
