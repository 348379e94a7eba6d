/*
 * Drives a software joystick through SDL's virtual device calls. Attaching starts the joystick
 * subsystem, adds the device and opens it; the object keeps only the instance id, and each later
 * call finds the open joystick again by that id. Detaching undoes these steps, so a successful
 * attach owns one reference on the subsystem until then. All live controllers share one counter,
 * which decides when the background input hint is set and reset.
 */
#include "platform/virtual_controller.hpp"

#include "platform/sdl_internal.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace korvalen::platform {
namespace {

// Counts attached controllers so that the hint stays on until the last one is detached.
int live_virtual_controllers = 0;

// SDL drops controller input while windows exist and none has keyboard focus, which is always
// so under the headless driver.
void allow_input_without_focus(bool allow) {
    if (allow) {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    } else {
        SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
    }
}

// Looked up each time rather than kept: SDL_Quit frees it behind our back.
SDL_Joystick* open_joystick(std::int32_t id) {
    // Asking SDL for a joystick makes sense only while the subsystem runs; a negative id marks an
    // empty or detached controller.
    if (id < 0 || SDL_WasInit(SDL_INIT_JOYSTICK) == 0) {
        return nullptr;
    }
    return SDL_JoystickFromInstanceID(id);
}

// Detaching wants SDL's device index, which shifts as devices come and go, so it is searched for
// by the lasting instance id.
int device_index(std::int32_t id) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            return i;
        }
    }
    return -1;
}

// The standard mapping reads a trigger's whole raw range as 0..1; sticks are centred.
Sint16 raw_axis(ControllerAxis axis, float value) {
    const bool trigger =
        axis == ControllerAxis::LeftTrigger || axis == ControllerAxis::RightTrigger;
    // A trigger at 0 gives -32768 and at 1 gives 32767; a stick at -1 gives -32767, so both
    // directions reach equally far.
    const double raw = trigger ? -32768.0 + std::clamp(value, 0.0f, 1.0f) * 65535.0
                               : std::clamp(value, -1.0f, 1.0f) * 32767.0;
    return static_cast<Sint16>(std::clamp(std::lround(raw), -32768L, 32767L));
}

} // namespace

VirtualController VirtualController::attach() {
    VirtualController controller;
    if (!internal::sdl_ok(SDL_InitSubSystem(SDL_INIT_JOYSTICK))) {
        return controller;
    }
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = static_cast<Uint16>(controller_axis_count);
    desc.nbuttons = static_cast<Uint16>(controller_button_count);
    desc.name = "Virtual controller";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick* joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    // A device that was added but could not be opened is removed again, and the subsystem
    // reference taken above is given back.
    if (joystick == nullptr) {
        if (index >= 0) {
            SDL_JoystickDetachVirtual(index);
        }
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        internal::note_subsystems_changed();
        return controller;
    }
    controller.id_ = SDL_JoystickInstanceID(joystick);
    if (live_virtual_controllers++ == 0) {
        allow_input_without_focus(true);
    }
    return controller;
}

VirtualController::~VirtualController() {
    detach();
}

VirtualController::VirtualController(VirtualController&& other) noexcept
    : id_(std::exchange(other.id_, -1)) {}

VirtualController& VirtualController::operator=(VirtualController&& other) noexcept {
    if (this != &other) {
        // The controller held so far is unplugged before its id is overwritten, or nothing could
        // find it again.
        detach();
        id_ = std::exchange(other.id_, -1);
    }
    return *this;
}

bool VirtualController::set_axis(ControllerAxis axis, float value) {
    SDL_Joystick* joystick = open_joystick(id_);
    if (joystick == nullptr) {
        return internal::fail("The virtual controller is not plugged in");
    }
    return internal::sdl_ok(
        SDL_JoystickSetVirtualAxis(joystick, static_cast<int>(axis), raw_axis(axis, value)));
}

bool VirtualController::set_button(ControllerButton button, bool down) {
    SDL_Joystick* joystick = open_joystick(id_);
    if (joystick == nullptr) {
        return internal::fail("The virtual controller is not plugged in");
    }
    return internal::sdl_ok(SDL_JoystickSetVirtualButton(joystick, static_cast<int>(button),
                                                         down ? SDL_PRESSED : SDL_RELEASED));
}

void VirtualController::detach() {
    if (id_ < 0) {
        return;
    }
    if (--live_virtual_controllers == 0) {
        allow_input_without_focus(false);
    }
    // After SDL_Quit there is nothing left to unplug, nor a subsystem of ours to stop.
    if (SDL_Joystick* joystick = open_joystick(std::exchange(id_, -1))) {
        // The id member is already -1 here, so the id comes from the joystick itself.
        const int index = device_index(SDL_JoystickInstanceID(joystick));
        if (index >= 0) {
            SDL_JoystickDetachVirtual(index);
        }
        SDL_JoystickClose(joystick);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        internal::note_subsystems_changed();
    }
}

} // namespace korvalen::platform
