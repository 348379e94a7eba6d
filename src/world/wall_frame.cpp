/*
 * Converts between world points, a sector's local integers and a frame in which a chosen wall runs
 * along +y, and answers simple reach and crossing questions there. wall_frame prepares the
 * rotation that the two frame conversions share. World points must pass through local_point before
 * to_wall_frame.
 */
#include "world/wall_frame.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace korvalen {

std::optional<WallFrame> wall_frame(const Sector& sector, const Wall& wall) {
    if (wall.start_vertex >= sector.vertices.size() || wall.end_vertex >= sector.vertices.size()) {
        return std::nullopt;
    }
    const Point16 s = sector.vertices[wall.start_vertex];
    const Point16 e = sector.vertices[wall.end_vertex];
    if (s == e) {
        return std::nullopt;
    }
    WallFrame frame;
    frame.start = {s.x, s.y};
    frame.end = {e.x, e.y};
    frame.heading = direction(frame.end - frame.start);
    // +y is 180 half-degrees, and the added full turn keeps the difference positive: heading 0
    // needs a turn of 180, heading 180 none.
    frame.turn = (900 - frame.heading) % half_degrees_per_turn;
    // Measured through the same integer rotation as other points, so it is comparable with their
    // along-wall positions.
    frame.length = to_wall_frame(frame, frame.end).y;
    frame.axis_parallel = s.x == e.x || s.y == e.y;
    return frame;
}

IntVec to_wall_frame(const WallFrame& frame, IntVec local) {
    return rotate(local - frame.start, frame.turn);
}

IntVec from_wall_frame(const WallFrame& frame, IntVec framed) {
    // Undoes to_wall_frame in reverse order, rotating back before adding the start. The remainder
    // turns a full turn into 0.
    return rotate(framed, (half_degrees_per_turn - frame.turn) % half_degrees_per_turn) +
           frame.start;
}

int round_to_i16(double v) {
    // std::round goes half away from zero; fmod keeps whole numbers exact.
    const double wrapped = std::fmod(std::round(v), 65536.0);
    // Going through a wider integer lets the low 16 bits be taken from negative values too; 40000
    // comes out as -25536.
    const auto whole = static_cast<std::int64_t>(wrapped);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(whole & 0xFFFF));
}

IntVec local_point(const Sector& sector, Vec2 world) {
    return {round_to_i16(world.x - sector.origin_x), round_to_i16(world.y - sector.origin_y)};
}

Vec2 world_point(const Sector& sector, IntVec local) {
    return {static_cast<double>(local.x) + sector.origin_x,
            static_cast<double>(local.y) + sector.origin_y};
}

bool wall_within_reach(const WallFrame& frame, IntVec local) {
    const auto close = [local](IntVec v) {
        return std::abs(v.x - local.x) <= 300 && std::abs(v.y - local.y) <= 300;
    };
    return close(frame.start) && close(frame.end);
}

bool movement_near_doorway(IntVec o, IntVec p) {
    // Compares the bounding box of the movement, so a diagonal passing a corner of the doorway can
    // count as near without crossing it.
    return std::min(o.x, p.x) <= 180 && std::max(o.x, p.x) >= -180 && std::min(o.y, p.y) <= 200 &&
           std::max(o.y, p.y) >= 0;
}

double along_wall_at(IntVec o, IntVec p, int x) {
    // Linear interpolation: from (100, 0) to (-100, 50), the line x = 0 is met at 50 * 100 / 200 =
    // 25. The cast keeps the fraction.
    return o.y + static_cast<double>(p.y - o.y) * (o.x - x) / (o.x - p.x);
}

} // namespace korvalen
