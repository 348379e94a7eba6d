/*
 * Takes the program from its arguments to its exit code. app_main answers text requests, starts
 * SDL video, opens the optional diagnostics file and arms scripted input; run then finds the data,
 * builds the world and loads the settings, and play owns the controllers, window and renderer
 * during the start-up sequence and game loop. Session and settings belong to app_main and are
 * passed down by reference, so they outlast the window. Missing data, or a world, window or
 * renderer that cannot be made, ends the run with code 1.
 */
#include "app/app_main.hpp"

#include "app/command_line.hpp"
#include "app/data_search.hpp"
#include "app/diagnostics.hpp"
#include "app/startup_sequence.hpp"
#include "app/utf8_path.hpp"
#include "app/validation.hpp"
#include "frontend/controls_config.hpp"
#include "frontend/display_mode.hpp"
#include "frontend/user_settings.hpp"
#include "game/frame_step.hpp"
#include "game/game_loop.hpp"
#include "game/game_session.hpp"
#include "game/level_entry.hpp"
#include "platform/controller.hpp"
#include "platform/core.hpp"
#include "platform/input_script.hpp"
#include "platform/log.hpp"
#include "platform/message_box.hpp"
#include "platform/paths.hpp"
#include "platform/renderer.hpp"
#include "platform/window.hpp"
#include "text/localization.hpp"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace korvalen {
namespace {

namespace fs = std::filesystem;

const char* const missing_data_text =
    "Korvalen RE requires the original In Korvalen files.\n"
    "Place GAME.LAB and KORVALEN.EXE beside the executable or in a subfolder, with their "
    "original DATA folder beside GAME.LAB.\n"
    "For a macOS .app, the same layout is accepted beside the .app.";

void report_missing_data(const std::string& message) {
    platform::show_simple_message_box(platform::MessageBoxKind::Error,
                                      "Korvalen RE: original data required", message);
    platform::log("%s", message.c_str());
}

// Finds and checks the installation; an empty path means start-up must stop.
fs::path locate_installation(const CommandLine& command_line) {
    fs::path lab_path = path_from_utf8(command_line.lab_path);
    const std::string base = platform::base_path();
    // A path from the command line skips the search, and so does an empty base path; in the second
    // case lab_path stays empty and the missing-data message below follows.
    if (lab_path.empty() && !base.empty()) {
        platform::log("Original data search base: %s", base.c_str());
        lab_path = find_original_data(path_from_utf8(base));
    }
    if (lab_path.empty()) {
        report_missing_data(missing_data_text);
        return {};
    }
    // The search has already validated what it found, but a path from the command line is checked
    // only here. A rejected path is reported together with the reason that validation put into
    // error.
    std::string error;
    if (!validate_installation(lab_path, error)) {
        report_missing_data(invalid_installation_text(path_to_utf8(lab_path), error));
        return {};
    }
    return lab_path;
}

// Returns the settings and hands back, through settings_file, the path that later display
// corrections are saved to and that the controls file is located from.
UserSettings load_user_settings(const fs::path& lab_path, fs::path& settings_file) {
    const std::string folder = platform::pref_path(std::string(settings_folder_organisation),
                                                   std::string(settings_folder_application));
    if (folder.empty()) {
        // Only logged: the empty folder still goes through settings_path, and start-up continues.
        platform::log("Configuration directory unavailable: %s", platform::get_error().c_str());
    }
    settings_file = settings_path(path_from_utf8(folder));
    return load_settings(settings_file, lab_path.parent_path() / original_config_file_name);
}

// A stored resolution the display cannot give is corrected, and the correction kept at once.
void apply_stored_display_mode(const platform::Window& window, platform::Renderer& renderer,
                               UserSettings& settings, const fs::path& settings_file) {
    // apply_display_mode changes settings in place, so this copy is what shows whether anything
    // was corrected. When resolution and native both come back equal, nothing is written.
    const UserSettings stored = settings;
    apply_display_mode(window, renderer, settings);
    if (settings.resolution != stored.resolution || settings.native != stored.native) {
        save_settings(settings, settings_file,
                      [](std::string_view line) { platform::log_warn(line); });
    }
}

// From the window to the end of the game loop; the window and renderer are gone on return.
void play(GameSession& session, const fs::path& lab_path, UserSettings& settings,
          const fs::path& settings_file, int& exit_code) {
    // Controllers plugged in now or later open as they arrive; without them play goes on.
    const platform::Controllers controllers;
    if (!controllers.ok()) {
        platform::log_warn("No controller support: %s", platform::get_error().c_str());
    }
    platform::Window window = platform::Window::create(session_window_title(session), 960, 600,
                                                       platform::WindowFlags::Fullscreen |
                                                           platform::WindowFlags::Resizable |
                                                           platform::WindowFlags::HighPixelDensity);
    if (!window) {
        platform::log("Window creation failed: %s", platform::get_error().c_str());
        // The caller starts exit_code at 0, so each early return here has to set 1 itself;
        // otherwise the process would report success.
        exit_code = 1;
        return;
    }
    // Declared after the window so that it is destroyed first; a renderer must not outlive the
    // window it draws to.
    platform::Renderer renderer = platform::Renderer::create(window);
    if (!renderer) {
        platform::log("Renderer creation failed: %s", platform::get_error().c_str());
        exit_code = 1;
        return;
    }
    apply_stored_display_mode(window, renderer, settings, settings_file);
    // Alt+Enter's last choice; the window is created full screen.
    if (!load_controls(controls_path(settings_file)).fullscreen && !window.set_fullscreen(false)) {
        platform::log_warn("Window mode not applied: %s", platform::get_error().c_str());
    }
    const fs::path data_folder = lab_path.parent_path() / "DATA";
    const Continuation* continuation = nullptr;
    const StartupResult startup =
        run_startup_sequence(window, renderer, data_folder, session.level_file.has_value(),
                             settings, settings_file, exit_code, continuation);
    // Any other result skips the game loop and returns with exit_code as the start-up sequence
    // left it, still 0 if it was not touched.
    if (startup == StartupResult::Play || startup == StartupResult::Skipped) {
        run_game_loop(session, window, renderer, lab_path, data_folder, settings, settings_file,
                      exit_code, continuation);
    }
}

// Everything after the diagnostics file is open; the caller shuts SDL down and closes the
// file in the right order.
int run(const CommandLine& command_line, GameSession& session, UserSettings& settings) {
    const fs::path lab_path = locate_installation(command_line);
    if (lab_path.empty()) {
        return 1;
    }
    if (!initialize_world(session, lab_path, std::cout, std::cerr)) {
        return 1;
    }
    fs::path settings_file;
    settings = load_user_settings(lab_path, settings_file);
    // Hands over the address of the field, not a copy of its value. settings is app_main's object,
    // so the pointer stays valid after run returns.
    set_current_language_source(&settings.language);
    int exit_code = 0;
    play(session, lab_path, settings, settings_file, exit_code);
    return exit_code;
}

} // namespace

int app_main(int argc, char** argv) {
    const CommandLine command_line = parse_command_line(argc, argv);
    if (!command_line.ok) {
        return 1;
    }
    // Answered before any window or sound: these work on machines without a display.
    if (command_line.request == CommandLineRequest::Help) {
        std::cout << help_text(argv[0]) << std::flush;
        return 0;
    }
    if (command_line.request == CommandLineRequest::Version) {
        std::cout << version_text() << std::flush;
        return 0;
    }
    if (!platform::init(platform::Subsystem::Video)) {
        platform::log("SDL initialization failed: %s", platform::get_error().c_str());
        return 1;
    }
    std::ofstream diagnostics;
    if (diagnostics_requested()) {
        open_diagnostics_file(diagnostics);
    }
    // Whole-program tests drive the run through a script of input events.
    if (!platform::arm_input_script_from_environment()) {
        platform::log("%s", platform::get_error().c_str());
        platform::quit();
        close_diagnostics_file(diagnostics);
        return 1;
    }
    // Outlive SDL: the session is destroyed after shutdown, the diagnostics file last.
    GameSession session;
    UserSettings settings;
    const int exit_code = run(command_line, session, settings);
    // By now play has returned and destroyed the renderer, window and controllers in that order,
    // which has to happen while SDL is still running.
    platform::quit();
    // Must come before settings goes out of scope at the end of this function, or the language
    // source would keep a pointer to a dead object.
    set_current_language_source(nullptr);
    close_diagnostics_file(diagnostics);
    return exit_code;
}

} // namespace korvalen
