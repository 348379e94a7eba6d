#include "app/startup_sequence.hpp"

#include "cinematics/opening.hpp"
#include "platform/core.hpp"
#include "platform/log.hpp"

namespace korvalen {

StartupResult run_startup_sequence(platform::Window& window, platform::Renderer& renderer,
                                   const std::filesystem::path& data_folder, bool world_loaded,
                                   UserSettings& settings,
                                   const std::filesystem::path& settings_path, int& exit_code,
                                   const Continuation*& continuation,
                                   const StartupOptions& options) {
    continuation = nullptr;
    const float gain = static_cast<float>(settings.master_volume) / 100.0f;
    const CinematicResult credits =
        play_startup_credits(window, renderer, data_folder, gain, options.credits);
    if (credits == CinematicResult::Failed) {
        platform::log("Startup credits failed: %s", platform::get_error().c_str());
        exit_code = 1;
        return StartupResult::Failed;
    }
    if (credits == CinematicResult::QuitRequested) {
        return StartupResult::Quit;
    }
    if (!world_loaded) {
        return static_cast<StartupResult>(credits);
    }
    const MenuOutcome menu = run_port_menu(window, renderer, data_folder, false, settings,
                                           settings_path, nullptr, options.menu);
    switch (menu.result) {
    case MenuResult::NewGame:
        break;
    case MenuResult::Continuation:
        // A code goes straight to its level: no presentation, no introduction.
        continuation = menu.continuation;
        return continuation ? StartupResult::Play : StartupResult::Quit;
    case MenuResult::Failure:
        exit_code = 1;
        return StartupResult::Failed;
    default:
        // EXIT, a closed window, and (until the codes exist) anything else leave the program.
        return StartupResult::Quit;
    }
    // A presentation skipped with a key skips the introduction too, yet the game starts.
    const CinematicResult opening = play_opening(window, renderer, data_folder, gain);
    if (opening == CinematicResult::Failed) {
        exit_code = 1;
    }
    return static_cast<StartupResult>(opening);
}

} // namespace korvalen
