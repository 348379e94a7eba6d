/*
 * Pairs the door walls of a level into doors and works out how much of a door still blocks at a
 * given position. Building first collects the usable door walls, then groups them by connection
 * and keeps the groups that form a matching pair. The resulting doors hold only geometry and a
 * state index; the changing position is read from the level's connection states at each query.
 */
#include "world/doors.hpp"

#include "world/geometry.hpp"

#include <vector>

namespace korvalen {

namespace {

struct DoorCandidate {
    std::size_t sector = 0;
    std::uint16_t link = 0;
    DoorSide side;
};

bool is_closed_at_load(std::uint16_t state) {
    return state == 0 || state == connection_locked_bit;
}

// Rejecting a link beyond the connection states here is what lets build_doors index by_link
// without a check. Walls with missing vertices or no length are dropped as well, so they don't
// count towards a pair.
std::optional<DoorCandidate> door_candidate(const Level& level, std::size_t sector_index,
                                            const Wall& wall) {
    const Sector& sector = level.sectors[sector_index];
    if (!is_door_wall(wall) || wall.link >= level.connection_states.size() ||
        !is_closed_at_load(level.connection_states[wall.link])) {
        return std::nullopt;
    }
    const auto start = world_vertex(sector, wall.start_vertex);
    const auto end = world_vertex(sector, wall.end_vertex);
    if (!start || !end || *start == *end) {
        return std::nullopt;
    }
    const DoorSide side{start->x, start->y, end->x, end->y, wall.type & 0xFFu, 1.0};
    return DoorCandidate{sector_index, wall.link, side};
}

std::vector<DoorCandidate> door_candidates(const Level& level) {
    std::vector<DoorCandidate> candidates;
    for (std::size_t s = 0; s < level.sectors.size(); ++s) {
        for (const Wall& wall : level.sectors[s].walls) {
            if (auto candidate = door_candidate(level, s, wall)) {
                candidates.push_back(*candidate);
            }
        }
    }
    return candidates;
}

// The comparison has no tolerance: a side from (0,0) to (200,0) matches only one from (200,0) to
// (0,0).
bool are_partners(const DoorCandidate& a, const DoorCandidate& b) {
    return a.sector != b.sector && a.link == b.link && b.side.x0 == a.side.x1 &&
           b.side.y0 == a.side.y1 && b.side.x1 == a.side.x0 && b.side.y1 == a.side.y0;
}

} // namespace

std::vector<Door> build_doors(const Level& level) {
    const std::vector<DoorCandidate> candidates = door_candidates(level);
    // Candidate positions per link, in candidate order.
    std::vector<std::vector<std::size_t>> by_link(level.connection_states.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        by_link[candidates[i].link].push_back(i);
    }
    std::vector<Door> doors;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const std::vector<std::size_t>& group = by_link[candidates[i].link];
        // A pair is emitted once, from its earlier member.
        if (group.size() != 2 || group[0] != i) {
            continue;
        }
        const DoorCandidate& partner = candidates[group[1]];
        if (are_partners(candidates[i], partner)) {
            doors.push_back({candidates[i].link, candidates[i].side, partner.side});
        }
    }
    return doors;
}

std::optional<DoorFace> door_blocking_segment(std::uint16_t state, const DoorSide& side) {
    const unsigned position = state & connection_position_mask;
    if (position >= 60) {
        return std::nullopt;
    }
    // At position 15, f is 0.75, so a side from (0,0) to (200,0) blocks from (200,0) to (50,0).
    // The segment starts at the side's end vertex, opposite to the side's own direction.
    const double f = (60.0 - position) / 60.0;
    const CollisionSegment segment{side.x1, side.y1, side.x1 + (side.x0 - side.x1) * f,
                                   side.y1 + (side.y0 - side.y1) * f};
    return DoorFace{segment, f};
}

std::optional<DoorFace> door_blocking_segment(const Level& level, const Door& door,
                                              const DoorSide& side) {
    if (door.state_index >= level.connection_states.size()) {
        return std::nullopt;
    }
    return door_blocking_segment(level.connection_states[door.state_index], side);
}

// The result points into the caller's storage and is valid only as long as that storage is. It is
// null when no door has the index.
const Door* find_door(std::span<const Door> doors, std::uint64_t state_index) {
    for (const Door& door : doors) {
        if (door.state_index == state_index) {
            return &door;
        }
    }
    return nullptr;
}

} // namespace korvalen
