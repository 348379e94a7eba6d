#pragma once

#include "frontend/controls_config.hpp"
#include "game/frame_input.hpp"
#include "platform/controller.hpp"
#include "platform/events.hpp"
#include "platform/keys.hpp"
#include "platform/window.hpp"
#include "world/movement.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace korvalen {

enum class ControlScheme { Modern, Classic };

// State of the mouse-and-keyboard scheme.
struct ModernInput {
    // Every key bound to a movement action (today's keys unless controls.cfg says otherwise).
    std::vector<platform::Scancode> tracked;
    std::uint8_t fire_button = platform::mouse_button_left;
    // A tracked key held when input was captured is ignored until it is released.
    std::array<bool, platform::scancode_count> suppressed{};
    bool relative = false;
    bool resync = true; // capture must be re-established
    bool active = false;
    bool button_held = false;
    bool button_pressed = false;    // went down since last read
    bool button_suppressed = false; // ignored until released
};

// A controller's part: the right trigger fires like the mouse button, and a trigger held across
// a hand-over waits for its release.
struct PadInput {
    bool fire_held = false;
    bool fire_pressed = false; // went down since last read
    bool fire_suppressed = false;
    bool resync = true;
    std::uint64_t last_update_ns = 0; // the stick turns by the time between updates
};

// Turns keyboard, mouse and controller into the player's movement intent and fire, under the modern
// scheme (WASD, mouse look in relative mode, left button fires) or the classic one (arrow keys, Alt
// runs, Space crouches, Return or Ctrl+Up fires). Input is captured only while the game window has
// focus and gameplay is allowed; a controller adds its sticks (left moves and strafes, right
// turns, clicking the left runs) and right trigger under either scheme. Every hand-over goes
// through reset_input(), so keys held across it do nothing until released. One per game loop; main
// thread only.
class InputController {
public:
    explicit InputController(platform::Window& window);

    // The player's keys and mouse feel for the modern scheme; forgets held keys.
    void set_controls(const ControlsConfig& controls);

    // The clock the right stick's turning is timed with (nanoseconds); the platform's by default.
    void set_clock(std::function<std::uint64_t()> clock_ns);

    void set_control_scheme(ControlScheme scheme);
    ControlScheme control_scheme() const;
    // Forget held keys and buttons after menus, interfaces, cinematics and level changes.
    void reset_input();

    // Gives the mouse back to the system (relative mode off), as before a menu; the next update
    // that wants it captures it again.
    void release_mouse();

    // Returns whether a classic fire press happened.
    bool handle_event(const platform::Event& event, bool gameplay_keys);
    // Reading clears the press.
    FireInput read_fire();
    // The classic fire press went to a terminal: ignore fire until it is released.
    void suppress_fire();

    // Reads the devices into this frame's intent; the camera is walked with it only when there
    // is one to walk. Returns false when the system refused the mouse mode
    // (platform::get_error() says why).
    bool update(bool has_camera, bool gameplay);
    // This frame's intent when the camera moves with it (possibly standing still), else none.
    std::optional<MovementIntent> movement() const;

private:
    bool update_modern(bool has_camera, bool gameplay);
    void update_classic(bool has_camera, bool gameplay);
    bool recapture(bool wanted);
    void read_modern_keys();
    bool modern_key(platform::Scancode scancode) const;
    bool modern_action(GameAction action) const;
    bool classic_key(platform::Scancode scancode) const;
    bool classic_fire_down() const;
    void handle_modern_event(const platform::Event& event, bool gameplay_keys);
    bool handle_classic_event(const platform::Event& event, bool gameplay_keys);
    void reset_modern();
    void reset_classic();
    void update_controller(bool active);

    platform::Window& window_;
    ControlsConfig controls_;
    bool classic_ = false;
    ModernInput modern_;
    std::array<bool, platform::scancode_count> classic_keys_{};
    bool classic_active_ = false;
    bool classic_fire_pressed_ = false;
    bool classic_fire_suppressed_ = false;
    PadInput pad_;
    std::function<std::uint64_t()> clock_ns_;
    MovementIntent intent_;
    bool moves_ = false; // the camera walks with intent_ this frame
};

} // namespace korvalen
