/*
 * Moves an actor in two stages: a slide along the solid segments, then a correction for closed
 * doors of its sector. Start and slid end are converted to the sector's local frame and then to
 * each door wall's frame, where x is the distance in front of the wall. If a door holds the actor,
 * the held point is converted back and becomes the goal of a second slide.
 */
#include "world/actor_movement.hpp"

#include "world/connection_states.hpp"
#include "world/movement.hpp"
#include "world/wall_frame.hpp"

#include <optional>

namespace korvalen {
namespace {

constexpr SlideParams actor_slide{30.0, 1e-4, 8};

// A door wall of the sector whose door still blocks and lies within reach of `end`.
std::optional<WallFrame> closed_door_frame(const Level& level, std::span<const Door> doors,
                                           const Sector& sector, const Wall& wall, IntVec end) {
    // The link is checked against the state list before it is used as an index, so the order of
    // these tests matters.
    if (!is_door_wall(wall) || wall.link >= level.connection_states.size() ||
        !door_blocks_movement(level.connection_states[wall.link])) {
        return std::nullopt;
    }
    const auto frame = wall_frame(sector, wall);
    if (!frame || !wall_within_reach(*frame, end) || find_door(doors, wall.link) == nullptr) {
        return std::nullopt;
    }
    return frame;
}

// The framed point where the door holds the actor, or none when it does not.
std::optional<IntVec> held_point(const WallFrame& frame, std::uint16_t state, IntVec o, IntVec p,
                                 bool player_rules) {
    const int keep = player_rules ? 180 : 80;
    // Under player rules a door that is moving, or open at all, sets the distance to 180 without
    // testing whether the step crosses that line.
    if (player_rules && (state & connection_motion_mask) != 0) {
        return IntVec{keep, p.y};
    }
    const int margin = corner_margin(frame);
    // Only a step that starts at or beyond the keep line and ends nearer than it counts: from x
    // 100 to 70 crosses 80, from 70 to 60 does not.
    if (o.x >= keep && keep > p.x) {
        const double at = along_wall_at(o, p, keep);
        if (at >= -margin && at <= frame.length + margin) {
            // Two units beyond the line, so a next step starting there still meets o.x >= keep.
            // The y is kept, which lets the actor go on moving along the door.
            return IntVec{keep + 2, p.y};
        }
    }
    return std::nullopt;
}

} // namespace

Vec2 move_actor(const Level& level, std::span<const Door> doors,
                std::span<const CollisionSegment> segments, std::uint32_t sector, Vec2 position,
                Vec2 displacement, bool player_door_rules) {
    const Vec2 slid = slide_move(segments, position, displacement, actor_slide);
    if (doors.empty() || sector >= level.sectors.size()) {
        return slid;
    }
    const Sector& s = level.sectors[sector];
    const IntVec start = local_point(s, position);
    const IntVec end = local_point(s, slid);
    for (const Wall& wall : s.walls) {
        const auto frame = closed_door_frame(level, doors, s, wall, end);
        if (!frame) {
            continue;
        }
        const IntVec o = to_wall_frame(*frame, start);
        const IntVec p = to_wall_frame(*frame, end);
        if (player_door_rules && !(movement_near_doorway(o, p) && p.x >= 0)) {
            continue;
        }
        const auto held =
            held_point(*frame, level.connection_states[wall.link], o, p, player_door_rules);
        if (!held) {
            // The first door that gets this far decides the step, and later walls are not
            // examined.
            return slid;
        }
        const Vec2 target = world_point(s, from_wall_frame(*frame, *held));
        if (target == slid) {
            return slid;
        }
        // Slides again from the starting position, so the corrected step is also checked against
        // the solid segments.
        return slide_move(segments, position, target - position, actor_slide);
    }
    return slid;
}

} // namespace korvalen
