#pragma once

#include "formats/level.hpp"

#include <string>

namespace korvalen::dump {

// The whole level as lines of text: banks, start, every sector with its vertices, walls,
// entities, polygons and routes, then enemies, connections and the level's codes.
std::string level_text(const Level& level);

} // namespace korvalen::dump
