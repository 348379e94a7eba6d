#pragma once

#include <functional>
#include <string_view>

#if defined(__GNUC__)
#define KORVALEN_PRINTF_FORMAT(format_index, first_arg)                                            \
    __attribute__((format(printf, format_index, first_arg)))
#else
#define KORVALEN_PRINTF_FORMAT(format_index, first_arg)
#endif

namespace korvalen::platform {

enum class LogPriority { Verbose, Debug, Info, Warn, Error, Critical };

// printf-style, or a finished text. Safe from any thread; works before init().
// Differs from SDL2: messages are never cut, except at about 4 KiB on the default output.
void log(const char* format, ...) KORVALEN_PRINTF_FORMAT(1, 2);
void log_warn(const char* format, ...) KORVALEN_PRINTF_FORMAT(1, 2);
void log_error(const char* format, ...) KORVALEN_PRINTF_FORMAT(1, 2);
void log(std::string_view message);
void log_warn(std::string_view message);
void log_error(std::string_view message);
void log_message(LogPriority priority, std::string_view message);

// Receives every logged message (ours and SDL's own), one call per message, without a newline.
// It runs under a lock and must not log itself.
using LogOutputFunction = std::function<void(LogPriority priority, std::string_view message)>;

// Replaces where log messages go; an empty function restores the default output (stderr).
void set_log_output(LogOutputFunction output);

} // namespace korvalen::platform
