#pragma once

#include "formats/level.hpp"
#include "formats/spr.hpp"

#include <vector>

namespace korvalen::synth {

// Banks of the helmet HUD, weapons, shots, bomb, map and the interaction screens; each meets
// the counts and sizes of installation_checklist.hpp.
std::vector<SprImage> casque_images();
std::vector<SprImage> goutte_images();
std::vector<SprImage> arme_images(int weapon);
std::vector<SprImage> balle_images(int weapon);
std::vector<SprImage> bomb_images();
// One plan per zone, drawn from the level's rooms at 50 world units per pixel.
std::vector<SprImage> map_images(const std::vector<Level>& levels);
std::vector<SprImage> compass_images();
// Interaction banks by file name (CH_OBJ2.SPR ... B_CODE.SPR).
std::vector<SprImage> interaction_images(std::string_view file);

} // namespace korvalen::synth
