#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvalen::platform {

// Buttons and axes of a controller laid out like the common console pad.
enum class ControllerButton : std::uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
};
inline constexpr std::size_t controller_button_count = 15;

enum class ControllerAxis : std::uint8_t {
    LeftX,
    LeftY,
    RightX,
    RightY,
    LeftTrigger,
    RightTrigger
};
inline constexpr std::size_t controller_axis_count = 6;

// What the controller events pumped so far say; pushed events move it too, as with the keyboard.
struct ControllerState {
    std::array<float, controller_axis_count> axes{}; // see ControllerEventData
    std::array<bool, controller_button_count> buttons{};

    float axis(ControllerAxis which) const { return axes[static_cast<std::size_t>(which)]; }
    bool button(ControllerButton which) const { return buttons[static_cast<std::size_t>(which)]; }
    friend bool operator==(const ControllerState&, const ControllerState&) = default;
};

// Every connected controller together: each axis as the one pushed furthest, each button held on
// any. All at rest when none is connected. Main thread only.
ControllerState controller_state();

// Controller support for the lifetime of the object: controllers plugged in now or later are
// opened as they arrive (ControllerAdded) and closed when unplugged or when this ends. Without
// it no controller events arrive. One at a time; main thread only.
class Controllers {
public:
    Controllers();
    ~Controllers();
    Controllers(const Controllers&) = delete;
    Controllers& operator=(const Controllers&) = delete;

    // False when the system has no controller support (get_error() says why).
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

} // namespace korvalen::platform
