#pragma once

// layer: pure

#include "formats/level.hpp"
#include "render/tint.hpp"
#include "world/geometry.hpp"

#include <cstdint>

namespace korvalen {

// The red or green cast of a lamp near the player: only levels of object bank 1 have such
// lamps, and only the sector's first lamp counts.
Tint light_tint(const Level& level, std::uint32_t sector, Vec2 position, bool enabled);

} // namespace korvalen
