#pragma once

#include "formats/level.hpp"
#include "world/camera.hpp"

#include <cstddef>
#include <string>

namespace korvalen {

// Start-up summary lines about the first level, each ending in a newline; the world
// initialisation prints them among the lines of the other subsystems.

// "Verified doors (initially closed): <count>"
std::string door_count_line(std::size_t door_count);

// "Initial camera: x=<x> y=<y> z=128 angle=<angle> rad (0 = +X; positive = towards +Y)"
std::string initial_camera_line(const Camera& camera);

// "GAME.LAB: <count> levels", then the four bank numbers of the level.
std::string level_bank_lines(const Level& level, std::size_t level_count);

// Totals over all sectors: sectors, walls, entities, polygons and polygon route links.
std::string level_size_lines(const Level& level);

// One line per entity, sector by sector, with its world position.
std::string entity_lines(const Level& level);

} // namespace korvalen
