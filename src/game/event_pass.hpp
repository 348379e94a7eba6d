#pragma once

#include "frontend/user_settings.hpp"
#include "game/event_outcome.hpp"
#include "game/game_session.hpp"
#include "game/input_controller.hpp"
#include "interaction/terminals.hpp"
#include "platform/events.hpp"
#include "platform/window.hpp"

#include <filesystem>

namespace korvalen {

// What the event pass works with. The session is asked afresh for every event, since handling
// one may change it (a screen that closes, say).
struct EventPass {
    platform::Window& window;
    InputController& input;
    UserSettings& settings;
    const std::filesystem::path& settings_path;
    GameSession& session;
    InteractionKeys& interaction_keys;
};

// Handles every pending event; stops early when the in-game menu is due or the game must stop.
EventOutcome handle_game_events(const EventPass& pass);

// One event; false when the pass must end here.
bool handle_game_event(const EventPass& pass, const platform::Event& event, EventOutcome& outcome);

// Alt+Enter: desktop full screen or a window, whichever the window is not in; the choice is kept
// in controls.cfg beside the settings file.
void toggle_window_mode(platform::Window& window, const std::filesystem::path& settings_path);

// F: flips the floor and ceiling textures, saves the settings at once and logs the new state.
void toggle_floor_and_ceiling(UserSettings& settings, const std::filesystem::path& settings_path);

} // namespace korvalen
