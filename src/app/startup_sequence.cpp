#include "app/startup_sequence.hpp"

namespace korvalen {

StartupResult run_startup_sequence(platform::Window& window, platform::Renderer& renderer,
                                   const std::filesystem::path& data_folder, bool world_loaded,
                                   UserSettings& settings,
                                   const std::filesystem::path& settings_path, int& exit_code,
                                   const Continuation*& continuation,
                                   const PortMenuOptions& menu_options) {
    continuation = nullptr;
    // The credits come first once they exist; without a world there is nothing to choose.
    if (!world_loaded) {
        return StartupResult::Play;
    }
    const MenuOutcome menu = run_port_menu(window, renderer, data_folder, false, settings,
                                           settings_path, nullptr, menu_options);
    switch (menu.result) {
    case MenuResult::NewGame:
        // The presentation and the introduction play here once they exist.
        return StartupResult::Play;
    case MenuResult::Failure:
        exit_code = 1;
        return StartupResult::Failed;
    default:
        // EXIT, a closed window, and (until the codes exist) anything else leave the program.
        return StartupResult::Quit;
    }
}

} // namespace korvalen
