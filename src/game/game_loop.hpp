#pragma once

#include "frontend/user_settings.hpp"
#include "game/game_session.hpp"
#include "platform/renderer.hpp"
#include "platform/window.hpp"
#include "render/frame_layout.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace korvalen {

// Plays until the player leaves, the window is closed or a failure ends the game; a failure
// sets `exit_code` to 1. `lab_path` is the GAME.LAB that level changes read.
void run_game_loop(GameSession& session, platform::Window& window, platform::Renderer& renderer,
                   const std::filesystem::path& lab_path, const std::filesystem::path& data_folder,
                   UserSettings& settings, const std::filesystem::path& settings_path,
                   int& exit_code);

// The objects' 18 Hz animation and 10 Hz drops for `dt` seconds. A bank too small for one of
// its later animation frames only shows up on that frame: its objects then stay as they are
// and the game goes on.
void advance_session_objects(GameSession& session, double dt);

// The window title: the state of the wall materials.
std::string session_window_title(const GameSession& session);

// What the picture needs of the user's settings.
ViewSettings view_settings(const UserSettings& settings);

// Test hook: a positive count from KORVALEN_EXIT_AFTER_FRAMES (null when unset), after which
// the loop asks its window to close.
std::optional<std::uint64_t> parse_exit_after_frames(const char* value);

} // namespace korvalen
