#pragma once

#include "synth/content_cinematics.hpp"

#include <cstdint>
#include <vector>

namespace korvalen::synth {

// The death presentation's pictures: MORT0.VGA (the fallen player in the frame the figure
// rises from), MORT1.ANM (the visor fogging as the air runs out) and GAMEOVER.VGA (the
// backdrop of the typed lines).
std::vector<NamedFile> death_pictures(std::uint64_t seed);

// MORT0.SPR (six poses of the rising figure, drawn low in tall images so that it climbs through
// the frame as the presentation raises it) and TYPOOVER.SPR (69 glyphs in the cinematic order,
// without the accented letters).
std::vector<NamedBank> death_banks();

} // namespace korvalen::synth
