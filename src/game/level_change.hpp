#pragma once

// Moving the player between places: a lift to another sector or level, a new game or a
// continuation back to a level's start. Levels left during play are kept as they were left.

#include "cinematics/cinematic_result.hpp"
#include "frontend/continuation.hpp"
#include "game/game_session.hpp"
#include "interaction/interaction_state.hpp"
#include "player/player_state.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>

namespace korvalen {

struct LevelRequest {
    std::uint32_t level = 0; // from 0
    std::uint32_t sector = 0;
    std::uint16_t x = 0; // local to the sector
    std::uint16_t y = 0;
    std::uint16_t angle = 0; // half-degrees
    int from_floor = 0;
    int to_floor = 0;
    bool elevator = false; // ride with the elevator cinematic
    friend bool operator==(const LevelRequest&, const LevelRequest&) = default;
};

// Level 1 from its start.
LevelRequest new_game_request();

LevelRequest level_request_of(const ElevatorRequest& ride);

// Plays the lift's cinematic for a floor distance (destination minus origin).
using RideCinematic = std::function<CinematicResult(int floor_distance)>;

enum class LevelChangeResult {
    Changed,
    Stayed,     // the ride's cinematic was cut short: nothing moved
    LoadFailed, // "Level load failed: %s" was logged; the current level stays
    Quit,       // the window was closed during the ride
    Failed,     // the ride's cinematic failed
};

// Carries out the request; on a restart the remembered levels are forgotten and the player and
// terminals start afresh (with `carried` when a continuation brings it). A request for the lift's
// cinematic plays `ride_cinematic` (when given) once the destination is ready, and moves only
// when it finishes.
LevelChangeResult change_level(GameSession& session, const std::filesystem::path& lab_path,
                               const LevelRequest& request, bool restart,
                               const CarriedPlayer* carried, std::ostream& out, std::ostream& err,
                               std::uint64_t now_ns, const RideCinematic& ride_cinematic = {});

// A ride chosen at a lift during the frame at (`ms`, `ns`), served before the next frame; the
// next frame's time counts from there, so a recording rides exactly as the game did.
LevelChangeResult ride(GameSession& session, const std::filesystem::path& lab_path,
                       const ElevatorRequest& ride, std::uint64_t ms, std::uint64_t ns,
                       std::ostream& out, std::ostream& err,
                       const RideCinematic& ride_cinematic = {});

// A new game (no code) or a continuation code: the level from its start or the code's place, the
// player afresh or as the code carries it, and play starting again, stopped, at (`ms`, `ns`).
// False when the level could not be loaded: the game goes on where it was.
bool restart_game(GameSession& session, const std::filesystem::path& lab_path,
                  const Continuation* code, std::uint64_t ms, std::uint64_t ns, std::ostream& out,
                  std::ostream& err);

} // namespace korvalen
