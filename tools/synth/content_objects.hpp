#pragma once

#include "formats/spr.hpp"

#include <vector>

namespace korvalen::synth {

// OBJET<bank>.SPR for bank 1..10: props, lamps and machines. The images the object animation
// pastes into (or whose columns it rotates) are large enough for every paste, and every image
// it pastes exists.
std::vector<SprImage> object_bank_images(int bank);

} // namespace korvalen::synth
