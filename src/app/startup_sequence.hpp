#pragma once

#include "cinematics/credits.hpp"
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

// Seeds and clocks of the screens the sequence shows, for tests.
struct StartupOptions {
    StartupCreditsOptions credits;
    PortMenuOptions menu;
};

// Before the game: the credits, then (with a loaded world) the port menu. A window closed in the
// credits quits at once; failing credits are logged and set exit code 1. NEW GAME goes on into
// the game, a continuation code goes on with that continuation in `continuation`, EXIT and a
// closed window quit, a failing menu fails with exit code 1; NEW GAME plays the opening first.
StartupResult run_startup_sequence(platform::Window& window, platform::Renderer& renderer,
                                   const std::filesystem::path& data_folder, bool world_loaded,
                                   UserSettings& settings,
                                   const std::filesystem::path& settings_path, int& exit_code,
                                   const Continuation*& continuation,
                                   const StartupOptions& options = {});

} // namespace korvalen
