#pragma once

#include "formats/spr.hpp"

#include <cstdint>
#include <vector>

namespace korvalen::synth {

// MONS<bank>.SPR for bank 1..9: walk cycle 0..4, hit 5, attack 6..8, flinch 9, then (banks
// 1..8) death flashes 10..11, smoke puffs 12..15 and body fragments 16..19 as the bank has room.
std::vector<SprImage> monster_images(int bank);

// MONS<bank>.SPT: one 8 x 8 hit mask per image; a set bit is an empty cell shots pass through.
std::vector<std::uint8_t> hit_masks(const std::vector<SprImage>& images);

} // namespace korvalen::synth
