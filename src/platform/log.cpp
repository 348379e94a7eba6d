/*
 * Filters log messages by priority and sends them to a replacement output or to SDL's own log. The
 * printf-style calls format their text first, then join the finished-text calls in log_message.
 * With a replacement set, log_message calls it directly; otherwise it hands the text to
 * SDL_LogMessage, which comes back through route once set_log_output has hooked that in. SDL's own
 * messages reach route by the same hook. One mutex-guarded LogRouting holds the state for both
 * ways.
 */
#include "platform/log.hpp"

#include "platform/sdl_internal.hpp"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace korvalen::platform {
namespace {

struct LogRouting {
    std::mutex mutex;
    LogOutputFunction output;
    // SDL's output function and its userdata as they stood before route was hooked in; null until
    // then.
    SDL_LogOutputFunction default_output = nullptr;
    void* default_userdata = nullptr;
    bool installed = false;
};

// Built on first use, so logging needs no setup call and does not depend on the order of static
// initialisation.
LogRouting& routing() {
    static LogRouting instance;
    return instance;
}

SDL_LogPriority to_sdl(LogPriority priority) {
    switch (priority) {
    case LogPriority::Verbose:
        return SDL_LOG_PRIORITY_VERBOSE;
    case LogPriority::Debug:
        return SDL_LOG_PRIORITY_DEBUG;
    case LogPriority::Info:
        return SDL_LOG_PRIORITY_INFO;
    case LogPriority::Warn:
        return SDL_LOG_PRIORITY_WARN;
    case LogPriority::Error:
        return SDL_LOG_PRIORITY_ERROR;
    case LogPriority::Critical:
        return SDL_LOG_PRIORITY_CRITICAL;
    }
    return SDL_LOG_PRIORITY_INFO;
}

LogPriority from_sdl(SDL_LogPriority priority) {
    switch (priority) {
    case SDL_LOG_PRIORITY_VERBOSE:
        return LogPriority::Verbose;
    case SDL_LOG_PRIORITY_DEBUG:
        return LogPriority::Debug;
    case SDL_LOG_PRIORITY_WARN:
        return LogPriority::Warn;
    case SDL_LOG_PRIORITY_ERROR:
        return LogPriority::Error;
    case SDL_LOG_PRIORITY_CRITICAL:
        return LogPriority::Critical;
    // SDL_LOG_PRIORITY_INFO lands here too, along with values that have no counterpart.
    default:
        return LogPriority::Info;
    }
}

void route(void* /*userdata*/, int category, SDL_LogPriority priority, const char* message) {
    LogRouting& state = routing();
    const std::lock_guard lock(state.mutex);
    if (state.output) {
        state.output(from_sdl(priority), message);
    } else if (state.default_output != nullptr) {
        state.default_output(state.default_userdata, category, priority, message);
    }
}

// Measures, then writes: "%d" with 42 gives length 2, a buffer of 3 to hold the terminator, and a
// final resize to 2. A formatting error and an empty result both give an empty string.
std::string format_text(const char* format, std::va_list arguments) {
    std::va_list copy;
    // Measuring uses up its va_list, so it runs on a copy and leaves the original for the second
    // pass.
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

void log_formatted(LogPriority priority, const char* format, std::va_list arguments) {
    log_message(priority, format_text(format, arguments));
}

} // namespace

void log_message(LogPriority priority, std::string_view message) {
    const SDL_LogPriority sdl_priority = to_sdl(priority);
    // A replacement output is called without going through SDL, so SDL's threshold has to be
    // applied here.
    if (sdl_priority < SDL_LogGetPriority(SDL_LOG_CATEGORY_APPLICATION)) {
        return;
    }
    {
        // A replaced output gets our messages whole; SDL2 would cut them at 4 KiB.
        LogRouting& state = routing();
        // The lock must end with this block: SDL_LogMessage below can call route, which locks the
        // same non-recursive mutex.
        const std::lock_guard lock(state.mutex);
        if (state.output) {
            state.output(priority, message);
            return;
        }
    }
    // The view may lack a terminator, hence the copy; "%s" keeps percent signs in the message from
    // being read as conversions.
    const std::string text(message);
    SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, sdl_priority, "%s", text.c_str());
}

void log(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    log_formatted(LogPriority::Info, format, arguments);
    va_end(arguments);
}

void log_warn(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    log_formatted(LogPriority::Warn, format, arguments);
    va_end(arguments);
}

void log_error(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    log_formatted(LogPriority::Error, format, arguments);
    va_end(arguments);
}

void log(std::string_view message) {
    log_message(LogPriority::Info, message);
}

void log_warn(std::string_view message) {
    log_message(LogPriority::Warn, message);
}

void log_error(std::string_view message) {
    log_message(LogPriority::Error, message);
}

void set_log_output(LogOutputFunction output) {
    LogRouting& state = routing();
    const std::lock_guard lock(state.mutex);
    // The first call alone saves SDL's function. Saving again would store route as its own
    // default, and route would then call itself while holding the mutex.
    if (!state.installed) {
        SDL_LogGetOutputFunction(&state.default_output, &state.default_userdata);
        SDL_LogSetOutputFunction(route, nullptr);
        state.installed = true;
    }
    state.output = std::move(output);
}

} // namespace korvalen::platform
