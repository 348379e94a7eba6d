#include "game/level_change.hpp"

#include "game/level_entry.hpp"
#include "interaction/terminals.hpp"
#include "platform/log.hpp"
#include "world/initial_camera.hpp"

#include <algorithm>
#include <exception>

namespace korvalen {
namespace {

PlayerStart start_of(const LevelRequest& request) {
    return {request.sector, request.x, request.y, request.angle};
}

// The level as it is left: its enemies as they are now, its doors shut, its locks kept.
Level level_to_remember(const GameSession& session) {
    Level level = session.level_file->level;
    if (session.enemies) {
        level.enemies = session.enemies->enemies;
    }
    for (std::uint16_t& state : level.connection_states) {
        state &= connection_locked_bit;
    }
    return level;
}

std::size_t enemy_instances(const GameSession& session) {
    if (!session.enemies) {
        return 0;
    }
    return static_cast<std::size_t>(
        std::count_if(session.enemies->enemies.begin(), session.enemies->enemies.end(),
                      [](const EnemyRecord& r) { return r.hit_points != 0xFFFF; }));
}

bool transfer_within_level(GameSession& session, const LevelRequest& request,
                           std::uint64_t now_ns) {
    Level copy = session.level_file->level;
    copy.player_start = start_of(request);
    try {
        session.camera = initial_camera(copy);
        session.camera_valid = true;
    } catch (const std::exception& failure) {
        platform::log("Level load failed: %s", failure.what());
        session.mover.stop(now_ns);
        return false;
    }
    platform::log("Elevator: same-level transfer to sector %u", request.sector);
    session.mover.stop(now_ns);
    return true;
}

} // namespace

LevelRequest new_game_request() {
    return {0, 0, 300, 320, 180, 0, 0, false};
}

LevelRequest level_request_of(const ElevatorRequest& ride) {
    return {static_cast<std::uint32_t>(ride.level),
            static_cast<std::uint32_t>(ride.sector),
            static_cast<std::uint16_t>(ride.x),
            static_cast<std::uint16_t>(ride.y),
            static_cast<std::uint16_t>(ride.angle),
            ride.from_floor,
            ride.to_floor,
            ride.elevator};
}

bool change_level(GameSession& session, const std::filesystem::path& lab_path,
                  const LevelRequest& request, bool restart, const CarriedPlayer* carried,
                  std::ostream& out, std::ostream& err, std::uint64_t now_ns) {
    if (!restart && session.level_file && session.level_file->level.index == request.level) {
        return transfer_within_level(session, request, now_ns);
    }
    std::optional<Level> remembered;
    if (!restart) {
        if (const auto found = session.level_cache.find(request.level);
            found != session.level_cache.end()) {
            remembered = found->second;
        }
    }
    std::optional<Level> left;
    if (!restart && session.level_file) {
        left = level_to_remember(session);
    }
    const InteractionState kept = session.interaction;
    if (restart) {
        restart_interaction(session.interaction);
    }
    try {
        enter_level(session, lab_path, request.level, out, err, now_ns, start_of(request),
                    remembered ? &*remembered : nullptr);
    } catch (const std::exception& failure) {
        session.interaction = kept;
        platform::log("Level load failed: %s", failure.what());
        session.mover.stop(now_ns);
        return false;
    }
    if (restart) {
        session.level_cache.clear();
        reset_player(session.player);
        if (carried) {
            restore_player(session.player, *carried);
        }
        session.bomb.reset();
    } else if (left) {
        const std::uint32_t index = left->index;
        session.level_cache.insert_or_assign(index, std::move(*left));
    }
    session.level_cache.erase(request.level);
    // Nothing of the enemies' last hit follows the player elsewhere.
    if (session.enemies) {
        session.enemies->hurt_timer = 0;
    }
    platform::log("Elevator: level %u, sector %u, arrival %.0f,%.0f; %zu sectors, %zu sprites, "
                  "%zu enemy records, %zu enemy instances, %zu doors",
                  request.level + 1, request.sector, session.camera.x, session.camera.y,
                  session.level_file->level.sectors.size(),
                  session.objects ? session.objects->instances.size() : std::size_t{0},
                  session.enemies ? session.enemies->enemies.size() : std::size_t{0},
                  enemy_instances(session), session.doors.size());
    session.mover.stop(now_ns);
    return true;
}

bool ride(GameSession& session, const std::filesystem::path& lab_path, const ElevatorRequest& ride,
          std::uint64_t ms, std::uint64_t ns, std::ostream& out, std::ostream& err) {
    const bool changed =
        change_level(session, lab_path, level_request_of(ride), false, nullptr, out, err, ns);
    session.last_frame_ms = ms;
    return changed;
}

} // namespace korvalen
