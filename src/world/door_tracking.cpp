/*
 * Follows the camera after a frame's movement and applies doors to that movement. The entry point
 * makes sure the camera has a usable sector, then runs one Tracker pass, which tests the path
 * against the sector's walls in list order, using coordinates relative to the wall at hand. A wall
 * can put the camera back, shift it, change its sector or alter door state directly in the level.
 * The camera's sector-local position is refreshed after a shift, so later walls see the corrected
 * position. The pass ends at the first wall that stops the movement or lets the camera through.
 */
#include "world/door_tracking.hpp"

#include "world/connection_states.hpp"
#include "world/point_location.hpp"
#include "world/rays.hpp"
#include "world/wall_frame.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace korvalen {
namespace {

constexpr std::uint16_t door_opening_hold = 0x140; // opening, at position 64

struct WallCrossing {
    bool crosses = false;
    double t = 0.0;
};

CollisionSegment world_segment(const Sector& sector, const WallFrame& frame) {
    const Vec2 s = world_point(sector, frame.start);
    const Vec2 e = world_point(sector, frame.end);
    return {s.x, s.y, e.x, e.y};
}

// Front to back: the movement runs into the wall's back side and ends on or behind it.
WallCrossing crossing(const CollisionSegment& wall, Vec2 origin, Vec2 end) {
    const Vec2 w{wall.x1 - wall.x0, wall.y1 - wall.y0};
    const Vec2 d = end - origin;
    // For a wall from (0,0) to (10,0), a move from (5,-5) to (5,5) gives cross products of 100 and
    // 50 and counts; the reverse move gives -100 and does not. The negated comparison also rejects
    // parallel movement and NaN.
    if (!(cross(w, d) > 0.0) || cross(w, end - Vec2{wall.x0, wall.y0}) < 0.0) {
        return {};
    }
    const auto t = ray_hit_segment(wall, origin, d, 1.0);
    return t ? WallCrossing{true, *t} : WallCrossing{};
}

// Checks both the position in the neighbour list and the sector number stored there, since either
// can be out of range.
bool valid_neighbor(const Level& level, const Sector& sector, std::size_t j) {
    return j < sector.neighbors.size() && sector.neighbors[j] < level.sectors.size();
}

// A door wall whose link names a connection of the door list.
const Door* door_of(const Level& level, std::span<const Door> doors, const Wall& wall) {
    // A non-null result also proves that wall.link is a valid index, so callers then read
    // connection_states[wall.link] without checking it again.
    if (!is_door_wall(wall) || wall.link >= level.connection_states.size()) {
        return nullptr;
    }
    return find_door(doors, wall.link);
}

// Reducing the angle first bounds the value to -360..360 before it is rounded; the last line maps
// it to 0..719. An angle of -pi/2 becomes -180 and then 540.
int facing_half_degrees(double angle) {
    const int f =
        round_to_i16(std::remainder(angle, 2.0 * std::numbers::pi) * 360.0 / std::numbers::pi);
    return ((f % 720) + 720) % 720;
}

// One pass of the tracking over the walls of the camera's sector.
class Tracker {
public:
    Tracker(PlayerMover& mover, Vec2 before, Camera& camera)
        : level_(*mover.level()), doors_(mover.doors()), camera_(camera), before_(before),
          facing_(facing_half_degrees(camera.angle)) {}

    bool run() {
        const Sector& sector = level_.sectors[camera_.sector];
        // The origin stays fixed for the whole pass, while now_local_ follows every shift made by
        // place().
        origin_local_ = local_point(sector, before_);
        refresh(sector);
        // Wall j leads to neighbour j, so only indexes present in both lists are visited.
        const std::size_t count = std::min(sector.neighbors.size(), sector.walls.size());
        for (std::size_t j = 0; j < count; ++j) {
            const Wall& wall = sector.walls[j];
            const auto frame = wall_frame(sector, wall);
            if (frame && !track_wall(sector, j, *frame)) {
                break;
            }
        }
        return locked_;
    }

private:
    Vec2 now() const { return {camera_.x, camera_.y}; }

    void refresh(const Sector& sector) { now_local_ = local_point(sector, now()); }

    // Leaves now_local_ stale, so a caller must end the pass straight afterwards, as both do by
    // returning false.
    void put_back() {
        camera_.x = before_.x;
        camera_.y = before_.y;
    }

    void place(const Sector& sector, const WallFrame& frame, IntVec framed) {
        const Vec2 p = world_point(sector, from_wall_frame(frame, framed));
        camera_.x = p.x;
        camera_.y = p.y;
        refresh(sector);
    }

    void enter(const Sector& sector, std::size_t j) {
        if (valid_neighbor(level_, sector, j)) {
            camera_.sector = sector.neighbors[j];
        }
    }

    // Whether the movement goes on past this wall (false: the pass ends).
    bool track_wall(const Sector& sector, std::size_t j, const WallFrame& frame) {
        const Door* door = door_of(level_, doors_, sector.walls[j]);
        const IntVec o = to_wall_frame(frame, origin_local_);
        const IntVec p = to_wall_frame(frame, now_local_);
        const WallCrossing cut = crossing(world_segment(sector, frame), before_, now());
        if (door != nullptr) {
            return track_door(sector, j, frame, o, p, cut);
        }
        // An ordinary wall can lead to a neighbour whose closed door lies within the same
        // movement. Without this look ahead, a long step could carry the camera through that door.
        if (cut.crosses && blocked_beyond(sector, j, cut)) {
            put_back();
            return false;
        }
        // The pass ends here even without a valid neighbour; the camera then keeps its old sector.
        if (o.x >= 0 && p.x < 0 && p.y >= 0 && p.y <= frame.length) {
            enter(sector, j);
            return false;
        }
        return true;
    }

    bool blocked_beyond(const Sector& sector, std::size_t j, const WallCrossing& cut) const {
        return valid_neighbor(level_, sector, j) &&
               movement_meets_closed_door(level_, doors_, sector.neighbors[j], before_, now(),
                                          cut.t);
    }

    // Accepts a facing 120 to 239 half degrees ahead of the wall's heading, that is 60 to 119.5
    // degrees. With heading 0 and facing 180, relative is 1260 % 720 = 540, which is inside the
    // window.
    bool faces_into(const WallFrame& frame) const {
        const int relative = (facing_ - frame.heading + 1080) % 720;
        return relative >= 480 && relative <= 599;
    }

    bool track_door(const Sector& sector, std::size_t j, const WallFrame& frame, IntVec o, IntVec p,
                    const WallCrossing& cut) {
        const Wall& wall = sector.walls[j];
        std::uint16_t& state = level_.connection_states[wall.link];
        const bool near = wall_within_reach(frame, now_local_) && movement_near_doorway(o, p);
        // The push comes before the blocking tests, so it registers even when the camera is then
        // put back. The state is a reference into the level, so the opening bit takes effect there
        // at once.
        if (near && (wall.type & door_wall_no_push_bit) == 0 && faces_into(frame)) {
            if (connection_locked(state)) {
                locked_ = true;
            } else {
                state |= connection_opening_bit;
            }
        }
        if (cut.crosses && (door_blocks_movement(state) || blocked_beyond(sector, j, cut))) {
            put_back();
            return false;
        }
        if (!near) {
            return true;
        }
        if (door_blocks_movement(state)) {
            hold_before_door(sector, frame, state, o, p);
            return true;
        }
        return pass_open_door(sector, j, frame, state, p);
    }

    // A door that still blocks keeps the camera in front of it.
    void hold_before_door(const Sector& sector, const WallFrame& frame, std::uint16_t state,
                          IntVec o, IntVec p) {
        if (p.x < 0) {
            return;
        }
        // While the door is in motion the camera is held 180 units out and drawn towards 100 along
        // the wall, by at most 10 per pass: 40 becomes 50, and 97 becomes 100.
        if ((state & connection_motion_mask) != 0) {
            const int step = std::clamp(100 - p.y, -10, 10);
            place(sector, frame, {180, p.y + step});
            return;
        }
        const int margin = corner_margin(frame);
        // At rest, only a movement that comes in across the 180 line is stopped, and only if it
        // meets that line within the wall's length plus the margin. The camera then goes to 182,
        // just outside the line, so the next approach is caught again.
        if (o.x >= 180 && 180 > p.x) {
            const double at = along_wall_at(o, p, 180);
            if (at >= -margin && at <= frame.length + margin) {
                place(sector, frame, {182, p.y});
            }
        }
    }

    // A door held open: standing in it keeps it open, and the camera is funnelled through the
    // middle of the doorway.
    bool pass_open_door(const Sector& sector, std::size_t j, const WallFrame& frame,
                        std::uint16_t& state, IntVec p) {
        // Replaces the whole state except the lock bit, which restarts the hold in each pass that
        // finds the camera here, up to 180 units behind the wall.
        if (p.x >= -180) {
            state = static_cast<std::uint16_t>((state & connection_locked_bit) | door_opening_hold);
        }
        // Positions from 80 to 120 along the wall are left alone; 50 is moved to 82 and 130 to
        // 118, just inside the band.
        if (p.y < 80 || p.y > 120) {
            place(sector, frame, {p.x, p.y < 80 ? 82 : 118});
        }
        if (p.x < 0) {
            enter(sector, j);
            return false;
        }
        return true;
    }

    Level& level_;
    std::span<const Door> doors_;
    Camera& camera_;
    Vec2 before_;
    int facing_ = 0;
    IntVec origin_local_;
    IntVec now_local_;
    bool locked_ = false;
};

bool camera_finite(const Camera& camera) {
    return std::isfinite(camera.x) && std::isfinite(camera.y) && std::isfinite(camera.angle);
}

// Gives the camera the sector of `before` when it has none; false when that cannot be found.
bool settle_sector(const Level& level, Vec2 before, Camera& camera) {
    if (camera.has_sector && camera.sector < level.sectors.size()) {
        return true;
    }
    // Searches from the position before the movement, because the pass follows the path from
    // there. On failure the camera is left unchanged.
    const PointLocation found = locate_point(level, before, sector_hint(camera));
    if (!found.found) {
        return false;
    }
    camera.sector = found.sector;
    camera.has_sector = true;
    return true;
}

struct NextCrossing {
    std::size_t wall = 0;
    double t = 0.0;
};

// Finds the nearest front-to-back crossing whose ray parameter is strictly greater than `from`.
// The strict test keeps a crossing already passed from being found again.
std::optional<NextCrossing> next_crossing(const Level& level, const Sector& sector, Vec2 origin,
                                          Vec2 end, double from) {
    std::optional<NextCrossing> best;
    const std::size_t count = std::min(sector.neighbors.size(), sector.walls.size());
    for (std::size_t j = 0; j < count; ++j) {
        const auto frame = wall_frame(sector, sector.walls[j]);
        if (!frame || !valid_neighbor(level, sector, j)) {
            continue;
        }
        const CollisionSegment wall = world_segment(sector, *frame);
        const Vec2 w{wall.x1 - wall.x0, wall.y1 - wall.y0};
        if (!(cross(w, end - origin) > 0.0)) {
            continue;
        }
        const auto t = ray_hit_segment(wall, origin, end - origin, 1.0);
        if (t && *t > from && (!best || *t < best->t)) {
            best = NextCrossing{j, *t};
        }
    }
    return best;
}

} // namespace

bool movement_meets_closed_door(const Level& level, std::span<const Door> doors,
                                std::uint32_t sector, Vec2 origin, Vec2 end, double from) {
    // All crossings are measured on the same origin..end ray, so `from` carries over from sector
    // to sector. The step limit, one per sector in the level, bounds the walk whatever the
    // neighbour links say.
    for (std::size_t step = 0; step < level.sectors.size() && sector < level.sectors.size();
         ++step) {
        const Sector& s = level.sectors[sector];
        const auto next = next_crossing(level, s, origin, end, from);
        if (!next) {
            return false;
        }
        const Wall& wall = s.walls[next->wall];
        if (door_of(level, doors, wall) != nullptr &&
            door_blocks_movement(level.connection_states[wall.link])) {
            return true;
        }
        sector = s.neighbors[next->wall];
        from = next->t;
    }
    return false;
}

bool track_sector_and_doors(PlayerMover& mover, Vec2 before, Camera& camera) {
    // The order matters: the level pointer is tested before settle_sector dereferences it. A false
    // result can also mean that no tracking took place.
    if (mover.level() == nullptr || !camera_finite(camera) ||
        !settle_sector(*mover.level(), before, camera)) {
        return false;
    }
    return Tracker(mover, before, camera).run();
}

} // namespace korvalen
