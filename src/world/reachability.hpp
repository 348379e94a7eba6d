#pragma once

#include "formats/level.hpp"

#include <cstdint>
#include <vector>

namespace korvalen {

// One flag per sector of the level.
using SectorSet = std::vector<bool>;

inline bool contains_sector(const SectorSet& set, std::uint32_t sector) {
    return sector < set.size() && set[sector];
}

// Sectors reachable from `start` through connections that are open or moving. A start beyond
// the sector list gives a set with no sector in it.
SectorSet reachable_sectors(const Level& level, std::uint32_t start);

} // namespace korvalen
