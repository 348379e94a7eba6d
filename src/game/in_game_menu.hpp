#pragma once

#include "audio/audio_output.hpp"
#include "frontend/port_menu.hpp"
#include "frontend/user_settings.hpp"
#include "game/event_outcome.hpp"
#include "game/game_session.hpp"
#include "game/input_controller.hpp"
#include "platform/renderer.hpp"
#include "platform/window.hpp"

#include <filesystem>

namespace korvalen {

// What the in-game menu works on: the host loop's window, devices and settings.
struct InGameMenuContext {
    GameSession& session;
    platform::Window& window;
    platform::Renderer& renderer;
    const std::filesystem::path& data_folder;
    UserSettings& settings;
    const std::filesystem::path& settings_path;
    InputController& input;
    AudioOutput& audio;
    int& exit_code;
    PortMenuOptions options; // the menu's noise and clock, for tests
};

// Pauses play and shows the port menu in its paused form until the player goes back to the
// game, leaves (`running` becomes false) or the menu fails (also exit code 1). The game clock
// is stopped while it is up, so no game time passes behind the menu.
void run_in_game_menu(InGameMenuContext& context, EventOutcome& outcome);

} // namespace korvalen
