#pragma once

// The platform layer: what the engine needs from the system (window, renderer, textures, events,
// keyboard and mouse, audio streams, time, paths, log, message box) behind our own types. It runs
// on SDL2, but every operation keeps the meaning the engine was written against; the headers note
// each place where that meaning differs from the SDL2 call underneath, one line each. No SDL type
// appears in these headers and no other folder includes SDL.
//
// Error style, the same everywhere: a function that creates a handle returns an empty handle on
// failure (test it with `if (!handle)`); every other operation reports failure as false, an empty
// optional or an empty string. In all cases get_error() then holds the reason, so a caller can log
// "Window creation failed: %s" with it. require() turns such a failure into std::runtime_error.
// Handles are RAII owners: move-only, released by their destructor.

#include "platform/flags.hpp"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace korvalen::platform {

enum class Subsystem : std::uint32_t {
    None = 0,
    Audio = 0x10,
    Video = 0x20, // starts Events as well
    Events = 0x4000,
};

template <>
struct IsFlagEnum<Subsystem> : std::true_type {};

// Starts the subsystems. Differs from SDL2: text input starts switched off, as callers expect.
bool init(Subsystem subsystems);
bool init_subsystem(Subsystem subsystems);
void quit_subsystem(Subsystem subsystems);
// The subset of `subsystems` that is running.
Subsystem was_init(Subsystem subsystems);
// Shuts everything down; handles that outlive it may still be destroyed safely afterwards.
void quit();

// Starts subsystems for the lifetime of a scope (tests, tools); ok() tells whether it worked.
class SubsystemGuard {
public:
    explicit SubsystemGuard(Subsystem subsystems);
    ~SubsystemGuard();
    SubsystemGuard(const SubsystemGuard&) = delete;
    SubsystemGuard& operator=(const SubsystemGuard&) = delete;
    bool ok() const { return ok_; }

private:
    Subsystem subsystems_;
    bool ok_;
};

// Environment variable; none when unset, an empty string when set to nothing.
std::optional<std::string> getenv(const char* name);

// Text of the last failure; meaningful right after a call reported one.
std::string get_error();
// Sets the error text; returns false so a failing function can `return set_error("...")`.
bool set_error(std::string_view message);
void clear_error();

// Throws std::runtime_error with get_error() when `ok` is false.
void require(bool ok);

// Returns the handle, or throws std::runtime_error with get_error() when it is empty.
template <typename Handle>
Handle require(Handle&& handle) {
    if (!handle) {
        throw std::runtime_error(get_error());
    }
    return std::forward<Handle>(handle);
}

// Program entry: hands UTF-8 argc/argv to `app_main` and returns its exit code. Starts the clock
// of ticks_ns() so that it counts from program start.
using AppMain = int (*)(int argc, char** argv);
int run_app(int argc, char** argv, AppMain app_main);

} // namespace korvalen::platform
