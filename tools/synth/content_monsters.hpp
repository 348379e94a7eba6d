#pragma once

#include "formats/spr.hpp"

#include <cstdint>
#include <vector>

namespace korvalen::synth {

// MONS<bank>.SPR for bank 1..9: walk cycle 0..4, hurt 5 (recoil), attack 6..8, slump 9, then
// (banks 1..8) death flashes 10..11, smoke puffs 12..15 and body fragments 16..19 as the bank
// has room.
std::vector<SprImage> monster_images(int bank);

// One 8 x 8 hit mask per image, solid wherever the image has a pixel; a set bit is an empty cell
// shots pass through.
std::vector<std::uint8_t> hit_masks(const std::vector<SprImage>& images);

// MONS<bank>.SPT: as hit_masks, but frames 0..9 are solid only where the creature's body is,
// not where the splash of a hit or the flash of an attack flies off it.
std::vector<std::uint8_t> monster_hit_masks(int bank);

} // namespace korvalen::synth
