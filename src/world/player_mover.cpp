/*
 * Runs one game loop's clock and keeps the collision lists in step with the level. set_running
 * switches the clock and the active flag, advance_doors turns counted ticks into door movement and
 * refreshes the lists, and stop returns to the paused, inactive state. advance_doors does not
 * reset the clock; that is left to advance_and_reset.
 */
#include "world/player_mover.hpp"

#include "world/connection_states.hpp"

namespace korvalen {

void PlayerMover::init(Level* level, std::span<const CollisionSegment> static_segments,
                       std::span<const Door> doors, std::uint64_t now_ns) {
    level_ = level;
    static_segments_ = static_segments;
    doors_ = doors;
    clock_init(clock_, now_ns);
    stop(now_ns);
}

bool PlayerMover::set_running(bool run, std::uint64_t now_ns) {
    clock_set_paused(clock_, now_ns, !run);
    if (run && active_) {
        return true;
    }
    // Reached while not running and on the first running call, which resets the clock and returns
    // false; the next running call returns true.
    clock_reset(clock_);
    active_ = run;
    return false;
}

std::uint16_t PlayerMover::advance_and_read(std::uint64_t now_ns) {
    clock_advance(clock_, now_ns);
    return clock_.ticks;
}

void PlayerMover::advance_and_reset(std::uint64_t now_ns) {
    clock_advance(clock_, now_ns);
    clock_reset(clock_);
}

void PlayerMover::advance_doors(std::uint64_t now_ns) {
    clock_advance(clock_, now_ns);
    if (active_ && level_ != nullptr) {
        advance_connection_states(*level_, clock_.ticks);
    }
    rebuild_collision_lists();
}

void PlayerMover::stop(std::uint64_t now_ns) {
    clock_set_paused(clock_, now_ns, true);
    clock_reset(clock_);
    active_ = false;
    rebuild_collision_lists();
}

void PlayerMover::rebuild_collision_lists() {
    if (level_ == nullptr) {
        lists_.solid_segments.assign(static_segments_.begin(), static_segments_.end());
        lists_.door_faces.clear();
        return;
    }
    korvalen::rebuild_collision_lists(lists_, *level_, static_segments_, doors_);
}

} // namespace korvalen
