#pragma once

#include "formats/level.hpp"
#include "world/collision_lists.hpp"
#include "world/collision_segments.hpp"
#include "world/doors.hpp"
#include "world/game_clock.hpp"

#include <cstdint>
#include <span>

namespace korvalen {

// Owns the game clock and the player's per-frame collision lists for one game loop. It refers
// to the session's level, static segments and doors, so init() must be called again whenever
// those are replaced (level change). Time is passed in as steady-clock nanoseconds.
class PlayerMover {
public:
    // Starts stopped: clock paused, simulation inactive, lists built. `level` may be null when
    // no level is loaded.
    void init(Level* level, std::span<const CollisionSegment> static_segments,
              std::span<const Door> doors, std::uint64_t now_ns);

    // The simulation runs only while this returns true; the first frame after a pause never
    // does, and the ticks counted while paused are dropped.
    bool set_running(bool run, std::uint64_t now_ns);
    std::uint16_t advance_and_read(std::uint64_t now_ns);
    void advance_and_reset(std::uint64_t now_ns);
    // Moves the doors by the ticks counted (while active) and rebuilds the lists.
    void advance_doors(std::uint64_t now_ns);
    void stop(std::uint64_t now_ns);
    void rebuild_collision_lists();

    bool active() const { return active_; }
    const GameClock& clock() const { return clock_; }
    Level* level() const { return level_; }
    std::span<const Door> doors() const { return doors_; }
    std::span<const CollisionSegment> solid_segments() const { return lists_.solid_segments; }
    std::span<const DoorFaceRef> door_faces() const { return lists_.door_faces; }

private:
    GameClock clock_;
    bool active_ = false;
    Level* level_ = nullptr;
    std::span<const CollisionSegment> static_segments_;
    std::span<const Door> doors_;
    CollisionLists lists_;
};

} // namespace korvalen
