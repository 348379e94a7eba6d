#pragma once

#include "formats/level.hpp"

#include <string>

namespace korvalen::dump {

// An SVG drawing of the level seen from above, one user unit per level unit, +Y up: polygons,
// walls (doors in their own colour), entities, enemies, routes, the player start and a scale
// bar. Every element carries a <title> with what the level file says about it.
std::string level_svg(const Level& level);

} // namespace korvalen::dump
