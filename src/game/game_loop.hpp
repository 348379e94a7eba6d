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

struct Continuation; // a continuation code's row, defined with the codes

// The host loop: turns platform events into frame input, steps the session, draws and
// presents, until the player leaves, the window is closed or a failure ends the game; a failure
// sets `exit_code` to 1. `lab_path` is the GAME.LAB that level changes read. With
// KORVALEN_RECORD=FILE the frames are recorded into FILE when the loop ends. With
// KORVALEN_PLAYBACK=FILE the recording in FILE is shown instead: its frames replace the player's
// input at their recorded pace (cinematics still listen to the keyboard), and the loop ends
// after its last frame.
void run_game_loop(GameSession& session, platform::Window& window, platform::Renderer& renderer,
                   const std::filesystem::path& lab_path, const std::filesystem::path& data_folder,
                   UserSettings& settings, const std::filesystem::path& settings_path,
                   int& exit_code, const Continuation* continuation = nullptr);

// What the picture needs of the user's settings.
ViewSettings view_settings(const UserSettings& settings);

} // namespace korvalen
