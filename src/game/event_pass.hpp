#pragma once

#include "frontend/user_settings.hpp"
#include "game/event_outcome.hpp"
#include "game/input_controller.hpp"
#include "platform/events.hpp"
#include "platform/window.hpp"

#include <filesystem>
#include <functional>

namespace korvalen {

// What the event pass needs to know of the rest of the game; asked afresh for every event,
// since handling one may change it.
struct EventPassStatus {
    bool playing = false;            // gameplay input active: 3D view, alive, no interface up
    bool death_presentation = false; // the death presentation is running
    bool escape_taken = false;       // an open interface uses Escape itself
    bool gameplay_keys = false;      // no terminal open, map closed, not paused, player alive
    bool can_use = false;            // player alive and camera valid
};

struct MapEventResult {
    bool consumed = false; // nothing else sees the event
    bool changed = false;  // the map opened or closed
};

// The parts of the game the event pass hands events to. Any hook may be empty: the game then
// has no such part yet.
struct EventPassHooks {
    std::function<EventPassStatus()> status;
    // Escape (or P in the classic scheme while playing): runs the in-game menu, which fills the
    // outcome; the pass ends after it.
    std::function<void(EventOutcome&)> in_game_menu;
    // Sees every event first. For M and the physical semicolon key it also asks the enemies'
    // proximity and the picture state, and decides.
    std::function<MapEventResult(const platform::Event&)> map;
    // Terminals and interaction screens (with their inventory, heal, oxygen, use, close and
    // navigation keys); true when they consumed the event.
    std::function<bool(const platform::Event&)> interfaces;
    std::function<void()> reset_interfaces; // after the map opened or closed
    // A classic fire press while alive with a camera: true when a terminal took it as a use.
    std::function<bool()> use_terminal;
    std::function<void()> toggle_sound; // S in the classic scheme while playing
    std::function<void()> render_device_reset;
    std::function<void()> focus_changed; // a focus change no handler consumed
    // Key downs while the death presentation runs (F10 goes to the player state unless the
    // presentation refuses it).
    std::function<void(const platform::Event&)> death_key;
};

struct EventPass {
    platform::Window& window;
    InputController& input;
    UserSettings& settings;
    const std::filesystem::path& settings_path;
    const EventPassHooks& hooks;
};

// Handles every pending event; stops early when the in-game menu ran or the game must stop.
EventOutcome handle_game_events(const EventPass& pass);

// One event; false when the pass must end here.
bool handle_game_event(const EventPass& pass, const platform::Event& event, EventOutcome& outcome);

// F: flips the floor and ceiling textures, saves the settings at once and logs the new state.
void toggle_floor_and_ceiling(UserSettings& settings, const std::filesystem::path& settings_path);

} // namespace korvalen
