#pragma once

// Moving the player between places: a lift to another sector or level, a new game or a
// continuation back to a level's start. Levels left during play are kept as they were left.

#include "game/game_session.hpp"
#include "interaction/interaction_state.hpp"
#include "player/player_state.hpp"

#include <cstdint>
#include <filesystem>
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

// Carries out the request; on a restart the remembered levels are forgotten and the player and
// terminals start afresh (with `carried` when a continuation brings it). False when the
// destination could not be loaded ("Level load failed: %s" is logged): the current level stays.
bool change_level(GameSession& session, const std::filesystem::path& lab_path,
                  const LevelRequest& request, bool restart, const CarriedPlayer* carried,
                  std::ostream& out, std::ostream& err, std::uint64_t now_ns);

// A ride chosen at a lift during the frame at (`ms`, `ns`), served before the next frame; the
// next frame's time counts from there, so a recording rides exactly as the game did.
bool ride(GameSession& session, const std::filesystem::path& lab_path, const ElevatorRequest& ride,
          std::uint64_t ms, std::uint64_t ns, std::ostream& out, std::ostream& err);

} // namespace korvalen
