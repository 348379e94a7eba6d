#pragma once

#include "formats/spr.hpp"

#include <cstdint>
#include <vector>

namespace korvalen::synth {

// DALLE<bank>.DAL: 60 x 74 wall textures (35 for bank 5, 54 otherwise), numbered as in
// content_catalog.hpp.
std::vector<SprImage> wall_textures(int bank, std::uint64_t seed);
// SOL<bank>.DAS: a 128 x 128 floor and ceiling.
SprImage floor_texture(int bank);
SprImage ceiling_texture(int bank);
// ADALLE.SPR: the twenty animation overlays (screens and bar lights).
std::vector<SprImage> wall_overlay_images();

} // namespace korvalen::synth
