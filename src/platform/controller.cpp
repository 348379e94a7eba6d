/*
 * Switches SDL2 game controller support on and off and folds the state of the connected
 * controllers into one. The work is shared through the event hub: Controllers sets
 * controllers_enabled there, and event translation then opens the devices and keeps them in
 * open_controllers. Hub members are touched only with its mutex held.
 */
#include "platform/controller.hpp"

#include "platform/event_hub.hpp"
#include "platform/sdl_internal.hpp"

#include <cmath>
#include <mutex>

namespace korvalen::platform {

namespace internal {

void SdlControllerDeleter::operator()(void* controller) const {
    SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
}

} // namespace internal

ControllerState controller_state() {
    internal::EventHub& events = internal::hub();
    const std::lock_guard lock(events.mutex);
    ControllerState together;
    for (const auto& [id, state] : events.input.controllers) {
        for (std::size_t i = 0; i < controller_axis_count; ++i) {
            // The comparison is strict, so on a tie the lowest controller id wins: 0.5 on id 1 and
            // -0.5 on id 2 give 0.5.
            if (std::fabs(state.axes[i]) > std::fabs(together.axes[i])) {
                together.axes[i] = state.axes[i];
            }
        }
        for (std::size_t i = 0; i < controller_button_count; ++i) {
            together.buttons[i] = together.buttons[i] || state.buttons[i];
        }
    }
    return together;
}

Controllers::Controllers() {
    ok_ = internal::sdl_ok(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER));
    if (ok_) {
        // The system announces the controllers already plugged in; they are opened as the
        // announcements are pumped.
        internal::EventHub& events = internal::hub();
        const std::lock_guard lock(events.mutex);
        events.controllers_enabled = true;
    }
}

Controllers::~Controllers() {
    if (!ok_) {
        return;
    }
    internal::EventHub& events = internal::hub();
    const std::lock_guard lock(events.mutex);
    events.controllers_enabled = false;
    // If SDL was shut down first, running the deleter would close each controller a second time,
    // so the other branch gives up the pointers without closing them.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
        events.open_controllers.clear();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    } else {
        for (auto& [id, controller] : events.open_controllers) {
            static_cast<void>(controller.release()); // closed with the subsystem already
        }
        events.open_controllers.clear();
    }
    events.input.controllers.clear();
}

} // namespace korvalen::platform
