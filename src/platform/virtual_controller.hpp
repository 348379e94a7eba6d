#pragma once

#include "platform/controller.hpp"

#include <cstdint>

namespace korvalen::platform {

// A controller that exists only in software, for tests and tools on machines without one: the
// system announces it, maps it and reports its input exactly as a plugged-in device, so
// Controllers and everything above see no difference. Main thread only.
// Differs from a device: its input arrives even when no window has keyboard focus, as headless
// windows never get it.
class VirtualController {
public:
    // Plugs one in; empty on failure (get_error() says why). The arrival is announced with the
    // next pump.
    static VirtualController attach();

    VirtualController() = default;
    ~VirtualController();
    VirtualController(VirtualController&& other) noexcept;
    VirtualController& operator=(VirtualController&& other) noexcept;
    VirtualController(const VirtualController&) = delete;
    VirtualController& operator=(const VirtualController&) = delete;

    explicit operator bool() const { return id_ >= 0; }

    // The controller id its events carry.
    std::uint32_t id() const { return static_cast<std::uint32_t>(id_); }

    // Sticks -1..1 and triggers 0..1, as in ControllerEventData; reported by the next pump. A
    // controller opened after the change starts from it without an event, like a device held
    // while it is plugged in.
    bool set_axis(ControllerAxis axis, float value);
    bool set_button(ControllerButton button, bool down);

    // Unplugs it now; the destructor does the same. Unplugging it also releases what it held.
    void detach();

private:
    std::int32_t id_ = -1; // the system's instance id
};

} // namespace korvalen::platform
