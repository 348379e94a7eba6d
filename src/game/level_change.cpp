/*
 * Moves the player to a place in the current level or in another one, and restarts the game
 * through the same path. A request for the current level only replaces the camera; any other is
 * staged by enter_level(), which calls back to play the ride before it commits. The level being
 * left goes into the session's level cache, from which a later visit is built. The interaction
 * state is copied beforehand and put back when the move fails or is called off, and the mover is
 * stopped at the end of each path.
 */
#include "game/level_change.hpp"

#include "game/frame_step.hpp"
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
    // The session's enemies carry the changes made during play, so they replace the level's own
    // records. Without an enemy system those records are kept as they are.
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
    // Records whose hit points are 0xFFFF are left out, so the log can show fewer instances than
    // records.
    return static_cast<std::size_t>(
        std::count_if(session.enemies->enemies.begin(), session.enemies->enemies.end(),
                      [](const EnemyRecord& r) { return r.hit_points != 0xFFFF; }));
}

LevelChangeResult ride_result(CinematicResult result) {
    switch (result) {
    case CinematicResult::Finished:
        return LevelChangeResult::Changed;
    case CinematicResult::Skipped:
        return LevelChangeResult::Stayed;
    case CinematicResult::QuitRequested:
        return LevelChangeResult::Quit;
    case CinematicResult::Failed:
        break;
    }
    return LevelChangeResult::Failed;
}

// The lift's cinematic when the request asks for it; Changed lets the move happen.
LevelChangeResult play_ride(const LevelRequest& request, const RideCinematic& ride_cinematic) {
    // With no lift or no callback there is nothing to wait for, and the move goes ahead. Otherwise
    // the distance is signed: from floor 1 to 4 gives 3, from 4 to 1 gives -3.
    if (!request.elevator || !ride_cinematic) {
        return LevelChangeResult::Changed;
    }
    return ride_result(ride_cinematic(request.to_floor - request.from_floor));
}

LevelChangeResult transfer_within_level(GameSession& session, const LevelRequest& request,
                                        std::uint64_t now_ns, const RideCinematic& ride_cinematic) {
    // The destination is set on a copy because initial_camera() takes the start from a Level, and
    // the live one must not change. Working out the camera before the ride means a bad destination
    // is reported without playing the cinematic.
    Level copy = session.level_file->level;
    copy.player_start = start_of(request);
    Camera camera;
    try {
        camera = initial_camera(copy);
    } catch (const std::exception& failure) {
        platform::log("Level load failed: %s", failure.what());
        session.mover.stop(now_ns);
        return LevelChangeResult::LoadFailed;
    }
    const LevelChangeResult ridden = play_ride(request, ride_cinematic);
    if (ridden == LevelChangeResult::Changed) {
        session.camera = camera;
        session.camera_valid = true;
        platform::log("Elevator: same-level transfer to sector %u", request.sector);
    }
    session.mover.stop(now_ns);
    return ridden;
}

} // namespace

LevelRequest new_game_request() {
    // Sector 0 at 300,320, facing 180 half-degrees, which is 90 degrees.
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

LevelChangeResult change_level(GameSession& session, const std::filesystem::path& lab_path,
                               const LevelRequest& request, bool restart,
                               const CarriedPlayer* carried, std::ostream& out, std::ostream& err,
                               std::uint64_t now_ns, const RideCinematic& ride_cinematic) {
    // Staying in the level skips loading and the cache, so enemies and doors carry on as they are.
    // A restart never takes this path, since it needs the level afresh even when the index
    // matches.
    if (!restart && session.level_file && session.level_file->level.index == request.level) {
        return transfer_within_level(session, request, now_ns, ride_cinematic);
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
        // This has to be taken before enter_level(), whose commit replaces the level file and the
        // enemies it is built from.
        left = level_to_remember(session);
    }
    const InteractionState kept = session.interaction;
    if (restart) {
        // The reset comes before entry because committing the level works on this same state; the
        // copy above undoes it if entry does not succeed.
        restart_interaction(session.interaction);
    }
    LevelChangeResult ridden = LevelChangeResult::Changed;
    try {
        const bool entered =
            enter_level(session, lab_path, request.level, out, err, now_ns, start_of(request),
                        remembered ? &*remembered : nullptr, [&] {
                            // Runs once the destination is staged and before anything is
                            // committed. Any result but Changed makes enter_level() return false,
                            // and the captured value then tells the caller whether the ride was
                            // skipped, quit or failed.
                            ridden = play_ride(request, ride_cinematic);
                            return ridden == LevelChangeResult::Changed;
                        });
        if (!entered) {
            session.interaction = kept;
            session.mover.stop(now_ns);
            return ridden;
        }
    } catch (const std::exception& failure) {
        session.interaction = kept;
        platform::log("Level load failed: %s", failure.what());
        session.mover.stop(now_ns);
        return LevelChangeResult::LoadFailed;
    }
    if (restart) {
        session.level_cache.clear();
        // Player progress is cleared only after the level is in, so a failed restart leaves it
        // alone. Carried values go on after the reset, which would otherwise wipe them.
        reset_player(session.player);
        session.death = DeathState{};
        session.ending_played = false;
        if (carried) {
            restore_player(session.player, *carried);
        }
        session.bomb = Detonation{};
        session.destroyed_generators.clear();
        session.generator_timer = 0;
    } else if (left) {
        // The index is copied out first so that the key does not refer into the Level being moved
        // from.
        const std::uint32_t index = left->index;
        session.level_cache.insert_or_assign(index, std::move(*left));
    }
    // The entered level now lives in the session, so its remembered copy is out of date; leaving
    // it will store a new one. The level just stored is not touched, as its index differs from the
    // requested one.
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
    return LevelChangeResult::Changed;
}

LevelChangeResult ride(GameSession& session, const std::filesystem::path& lab_path,
                       const ElevatorRequest& ride, std::uint64_t ms, std::uint64_t ns,
                       std::ostream& out, std::ostream& err, const RideCinematic& ride_cinematic) {
    const LevelChangeResult changed = change_level(session, lab_path, level_request_of(ride), false,
                                                   nullptr, out, err, ns, ride_cinematic);
    session.last_frame_ms = ms;
    return changed;
}

bool restart_game(GameSession& session, const std::filesystem::path& lab_path,
                  const Continuation* code, std::uint64_t ms, std::uint64_t ns, std::ostream& out,
                  std::ostream& err) {
    LevelRequest request = new_game_request();
    std::optional<CarriedPlayer> carried;
    if (code) {
        request = {
            code->level, code->sector, code->x, code->y, static_cast<std::uint16_t>(code->angle), 0,
            0,           false};
        const CarriedState& c = code->carried;
        carried = CarriedPlayer{c.health, c.oxygen,  c.cards,  c.injectors, c.oxygen_bottle,
                                c.mine,   c.battery, c.weapon, c.ammo};
    }
    // No ride callback is passed and the request has no elevator, so only a load failure can end
    // up here. The frame time is still moved on, so the time spent trying is not counted in the
    // next frame.
    if (change_level(session, lab_path, request, true, carried ? &*carried : nullptr, out, err,
                     ns) != LevelChangeResult::Changed) {
        session.last_frame_ms = ms;
        return false;
    }
    session.surge = SurgeState{};
    session.light_tint = Tint{};
    start_play(session, ms, ns);
    return true;
}

} // namespace korvalen
