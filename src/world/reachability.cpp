/*
 * Floods outwards from a start sector through passable connections, using a stack of sectors whose
 * neighbours are still to be looked at.
 */
#include "world/reachability.hpp"

#include "world/connection_states.hpp"

#include <algorithm>

namespace korvalen {

namespace {

bool wall_passable(const Level& level, const Wall& wall) {
    // A wall whose link lies beyond the connection list counts as blocked.
    return wall.link < level.connection_states.size() &&
           connection_passable(level.connection_states[wall.link]);
}

} // namespace

SectorSet reachable_sectors(const Level& level, std::uint32_t start) {
    SectorSet reached(level.sectors.size(), false);
    if (start >= level.sectors.size()) {
        return reached;
    }
    std::vector<std::uint32_t> pending{start};
    reached[start] = true;
    while (!pending.empty()) {
        const Sector& sector = level.sectors[pending.back()];
        pending.pop_back();
        // Neighbour j lies behind wall j, so entries without a partner in the other list are left
        // out.
        const std::size_t count = std::min(sector.neighbors.size(), sector.walls.size());
        for (std::size_t j = 0; j < count; ++j) {
            const std::uint16_t next = sector.neighbors[j];
            if (next < reached.size() && !reached[next] && wall_passable(level, sector.walls[j])) {
                // Marking on push, not on pop, keeps a sector from being stacked twice and ends
                // the loop on cyclic layouts.
                reached[next] = true;
                pending.push_back(next);
            }
        }
    }
    return reached;
}

} // namespace korvalen
