#pragma once

#include "frontend/port_menu.hpp"
#include "frontend/user_settings.hpp"
#include "platform/renderer.hpp"
#include "platform/window.hpp"

#include <filesystem>

namespace korvalen {

struct Continuation; // a continuation code's row, defined with the codes

// How the start-up presentation ended, as the game's entry reads it.
enum class StartupResult {
    Play = 0,    // go on into the game
    Skipped = 1, // a key skipped the end of the presentation: the game starts all the same
    Quit = 2,    // the player left, or closed the window
    Failed = 3,  // the exit code is 1
};

// Before the game: the port menu (with a loaded world). NEW GAME goes on into the game, a
// continuation code goes on with that continuation in `continuation`, EXIT and a closed window
// quit, a failing menu fails with exit code 1.
StartupResult run_startup_sequence(platform::Window& window, platform::Renderer& renderer,
                                   const std::filesystem::path& data_folder, bool world_loaded,
                                   UserSettings& settings,
                                   const std::filesystem::path& settings_path, int& exit_code,
                                   const Continuation*& continuation,
                                   const PortMenuOptions& menu_options = {});

} // namespace korvalen
