/*
 * Starts and stops SDL2 subsystems and wraps its error text, environment lookup and program entry.
 * The init functions share one flag conversion and one follow-up step. Both quit functions finish
 * in note_subsystems_changed(), which looks at what is still running, advances the audio and video
 * generation counters and empties the event hub.
 */
#include "platform/core.hpp"

#include "platform/event_hub.hpp"
#include "platform/sdl_internal.hpp"
#include "platform/time.hpp"

#include <atomic>
#include <cstdlib>

namespace korvalen::platform {
namespace {

std::atomic<std::uint64_t> audio_generation_counter{1};
std::atomic<std::uint64_t> video_generation_counter{1};

Uint32 to_sdl(Subsystem subsystems) {
    Uint32 flags = 0;
    if (has_any(subsystems, Subsystem::Audio)) {
        flags |= SDL_INIT_AUDIO;
    }
    if (has_any(subsystems, Subsystem::Video)) {
        flags |= SDL_INIT_VIDEO;
    }
    if (has_any(subsystems, Subsystem::Events)) {
        flags |= SDL_INIT_EVENTS;
    }
    return flags;
}

// SDL2 starts text input with the video subsystem; the engine expects it off until asked for.
void settle_after_init(Subsystem subsystems) {
    if (has_any(subsystems, Subsystem::Video)) {
        SDL_StopTextInput();
    }
}

} // namespace

namespace internal {

bool fail(const char* message) {
    SDL_SetError("%s", message);
    return false;
}

std::uint64_t audio_generation() {
    return audio_generation_counter.load();
}

std::uint64_t video_generation() {
    return video_generation_counter.load();
}

void note_subsystems_changed() {
    // SDL counts the users of a subsystem, so a quit may leave it running; only a subsystem that
    // is really down advances its generation. One that was already down advances again: quitting
    // Audio also moves the video generation if video is not running.
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        audio_generation_counter.fetch_add(1);
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        video_generation_counter.fetch_add(1);
    }
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        hub().reset();
    }
}

} // namespace internal

bool init(Subsystem subsystems) {
    const bool ok = internal::sdl_ok(SDL_Init(to_sdl(subsystems)));
    if (ok) {
        settle_after_init(subsystems);
    }
    return ok;
}

bool init_subsystem(Subsystem subsystems) {
    const bool ok = internal::sdl_ok(SDL_InitSubSystem(to_sdl(subsystems)));
    if (ok) {
        settle_after_init(subsystems);
    }
    return ok;
}

void quit_subsystem(Subsystem subsystems) {
    SDL_QuitSubSystem(to_sdl(subsystems));
    internal::note_subsystems_changed();
}

Subsystem was_init(Subsystem subsystems) {
    const Uint32 running = SDL_WasInit(to_sdl(subsystems));
    Subsystem result = Subsystem::None;
    if ((running & SDL_INIT_AUDIO) != 0) {
        result |= Subsystem::Audio;
    }
    if ((running & SDL_INIT_VIDEO) != 0) {
        result |= Subsystem::Video;
    }
    if ((running & SDL_INIT_EVENTS) != 0) {
        result |= Subsystem::Events;
    }
    // SDL_WasInit(0) reports everything that runs, so without this mask a query for None could
    // return Audio or Video.
    return result & subsystems;
}

void quit() {
    SDL_Quit();
    internal::note_subsystems_changed();
}

SubsystemGuard::SubsystemGuard(Subsystem subsystems)
    : subsystems_(subsystems), ok_(init_subsystem(subsystems)) {}

SubsystemGuard::~SubsystemGuard() {
    // After a failed start there is nothing to give back, and a quit here could end a subsystem
    // that another user started.
    if (ok_) {
        quit_subsystem(subsystems_);
    }
}

std::optional<std::string> getenv(const char* name) {
    const char* value = SDL_getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

std::string get_error() {
    return SDL_GetError();
}

bool set_error(std::string_view message) {
    // A string_view need not end in a null character, which %s relies on, hence the copy.
    const std::string text(message);
    SDL_SetError("%s", text.c_str());
    return false;
}

void clear_error() {
    SDL_ClearError();
}

void require(bool ok) {
    if (!ok) {
        throw std::runtime_error(get_error());
    }
}

int run_app(int argc, char** argv, AppMain app_main) {
    ticks_ns();
    // The program has its own entry point instead of SDL_main, and SDL wants to be told so before
    // it is initialised.
    SDL_SetMainReady();
    return app_main(argc, argv);
}

} // namespace korvalen::platform
