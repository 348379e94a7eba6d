#pragma once

#include "game/game_session.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>

namespace korvalen {

// Builds everything per level (level file, collision lists, doors, the renderer's segment grid,
// wall materials, floor and ceiling, objects, enemies) into a staged level, then commits it to
// the session and starts the mover on it at `now_ns`, stopped. What was loaded goes to `out`,
// what could not be to `err`. Throws the level reader's error when level `index` of `lab_path`
// cannot be read; the session is then as it was.
// `before_commit`, when given, runs once the level is ready and may still refuse it (false): the
// session then stays as it was and enter_level returns false.
// With `start` the player arrives there instead of at the level's own start; with `remembered`
// the level is as it was left (its walls, locks and enemies) rather than as the file has it.
bool enter_level(GameSession& session, const std::filesystem::path& lab_path, std::uint32_t index,
                 std::ostream& out, std::ostream& err, std::uint64_t now_ns,
                 std::optional<PlayerStart> start = std::nullopt, const Level* remembered = nullptr,
                 const std::function<bool()>& before_commit = {});

// The death presentation, with the helmet only; when it cannot be loaded ("Original death
// presentation unavailable: %s" is logged) a death goes straight to the menu.
void load_death_presentation(GameSession& session, const std::filesystem::path& data_folder);

// Loads level 1 of `lab_path` into the session and writes the start-up summary to `out`. Load
// problems go to `err`; a level that cannot be read gives false, a level whose camera cannot be
// placed goes on without a camera.
bool initialize_world(GameSession& session, const std::filesystem::path& lab_path,
                      std::ostream& out, std::ostream& err);

} // namespace korvalen
