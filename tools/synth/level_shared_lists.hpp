#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvalen::synth {

// GAME.LAB images in which many offsets of level 1 name one list that is stored once, so that
// reading every offset as its own list would hold that list over and over. The list is
// `routes` routes long; the other levels are empty.

// Sector 0 holds `polygons` polygons (at least 2) whose offsets all name polygon 0, which has
// three vertex indices and `routes` routes.
std::vector<std::uint8_t> lab_with_shared_polygon(std::size_t polygons, std::size_t routes);

// `sectors` sectors (at least 2) whose sector route offsets all name sector 0's route list.
std::vector<std::uint8_t> lab_with_shared_route_list(std::size_t sectors, std::size_t routes);

} // namespace korvalen::synth
