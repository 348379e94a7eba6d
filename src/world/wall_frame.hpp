#pragma once

#include "formats/level.hpp"
#include "world/angles.hpp"
#include "world/geometry.hpp"

#include <optional>

namespace korvalen {

// A wall of a sector turned onto the +y axis with its start vertex at 0, in the sector's local
// integer frame: x is the distance in front of the wall (negative behind it), y the position
// along it. The door code works in this frame with the fixed angle tables.
struct WallFrame {
    IntVec start;    // local start vertex
    IntVec end;      // local end vertex
    int heading = 0; // direction of the wall in half-degrees
    int turn = 0;    // half-degrees that put the wall on +y
    int length = 0;  // along-wall position of the end vertex
    bool axis_parallel = false;
};

// Nothing for a wall naming a missing vertex or with both ends on one point.
std::optional<WallFrame> wall_frame(const Sector& sector, const Wall& wall);

IntVec to_wall_frame(const WallFrame& frame, IntVec local);
IntVec from_wall_frame(const WallFrame& frame, IntVec framed);

// World point in the sector's local integer frame: rounded half away from zero and kept as a
// signed 16-bit value per coordinate.
IntVec local_point(const Sector& sector, Vec2 world);
Vec2 world_point(const Sector& sector, IntVec local);
// Rounded half away from zero and kept as a signed 16-bit value (wrapping, never undefined).
int round_to_i16(double v);

// Both ends of the wall within 300 units of `local` on each axis.
bool wall_within_reach(const WallFrame& frame, IntVec local);
// The movement o..p (wall frame) comes within the doorway: its x range meets [-180, 180] and
// its y range meets [0, 200].
bool movement_near_doorway(IntVec o, IntVec p);
// Along-wall position at which o..p meets the line x = `x`; needs o.x != p.x.
double along_wall_at(IntVec o, IntVec p, int x);
// How far past its ends a movement may meet a closed door and still be held in front of it.
inline int corner_margin(const WallFrame& frame) {
    return frame.axis_parallel ? 80 : 30;
}

} // namespace korvalen
