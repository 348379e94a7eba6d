#pragma once

#include "platform/events.hpp"
#include "platform/keys.hpp"
#include "platform/window.hpp"
#include "world/camera.hpp"
#include "world/movement.hpp"
#include "world/player_mover.hpp"

#include <array>
#include <cstdint>
#include <utility>

namespace korvalen {

enum class ControlScheme { Modern, Classic };

// State of the mouse-and-keyboard scheme.
struct ModernInput {
    static constexpr std::array<platform::Scancode, 11> tracked{
        platform::Scancode::W,         platform::Scancode::S,          platform::Scancode::A,
        platform::Scancode::D,         platform::Scancode::Left,       platform::Scancode::Right,
        platform::Scancode::LeftShift, platform::Scancode::RightShift, platform::Scancode::LeftAlt,
        platform::Scancode::RightAlt,  platform::Scancode::LeftCtrl};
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

struct FireInput {
    bool held = false;
    bool pressed = false; // went down since the last read
};

// Turns keyboard and mouse into the player's movement and fire, under the modern scheme (WASD,
// mouse look in relative mode, left button fires) or the classic one (arrow keys, Alt runs,
// Space crouches, Return or Ctrl+Up fires). Input is captured only while the game window has
// focus and gameplay is allowed; every hand-over goes through reset_input(), so keys held
// across it do nothing until released. One per game loop; main thread only.
class InputController {
public:
    InputController(platform::Window& window, const PlayerMover& mover);

    void set_control_scheme(ControlScheme scheme);
    ControlScheme control_scheme() const;
    // Forget held keys and buttons after menus, interfaces, cinematics and level changes.
    void reset_input();

    // Returns whether a classic fire press happened.
    bool handle_event(const platform::Event& event, bool gameplay_keys);
    // Reading clears the press.
    FireInput read_fire();
    // The classic fire press went to a terminal: ignore fire until it is released.
    void suppress_fire();

    // Reads the devices into intent(), then moves the camera (when given and not skipped) for
    // dt. The frame's footsteps, distance and running flag start again here. Returns false when
    // the system refused the mouse mode (platform::get_error() says why).
    bool update(Camera* camera, bool gameplay, double dt, bool skip_movement);
    // Moves on with this frame's intent, adding to the frame's counts (sub-steps of the enemy
    // ticks).
    void move_more(Camera& camera, double dt);

    void set_camera_callback(CameraCallback callback) { camera_callback_ = std::move(callback); }
    void set_stance(bool stance) { stance_ = stance; }

    const MovementIntent& intent() const { return intent_; }
    const MovementParams& params() const { return params_; }
    bool running() const { return running_; }
    int footsteps() const { return footsteps_; }
    double distance() const { return distance_; }

private:
    bool update_modern(Camera* camera, bool gameplay);
    void update_classic(Camera* camera, bool gameplay);
    bool recapture(bool wanted);
    void read_modern_keys();
    bool modern_key(platform::Scancode scancode) const;
    bool classic_key(platform::Scancode scancode) const;
    bool classic_fire_down() const;
    void handle_modern_event(const platform::Event& event, bool gameplay_keys);
    bool handle_classic_event(const platform::Event& event, bool gameplay_keys);
    void reset_modern();
    void reset_classic();
    void move(Camera& camera, double dt);

    platform::Window& window_;
    const PlayerMover& mover_;
    bool classic_ = false;
    ModernInput modern_;
    std::array<bool, platform::scancode_count> classic_keys_{};
    bool classic_active_ = false;
    bool classic_fire_pressed_ = false;
    bool classic_fire_suppressed_ = false;
    MovementParams params_;
    MovementIntent intent_;
    CameraCallback camera_callback_;
    bool stance_ = false;
    bool running_ = false;
    int footsteps_ = 0;
    double distance_ = 0.0;
};

} // namespace korvalen
