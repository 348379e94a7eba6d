/*
 * Holds the trace switch and the frame counter as function-local statics and writes trace lines
 * stamped with that frame to standard error. The writers do not look at the switch themselves, so
 * callers must test it first.
 */
#include "platform/shot_trace.hpp"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace korvalen::platform {

ShotTraceSwitch parse_shot_trace(const char* value) {
    if (value == nullptr) {
        return {};
    }
    // "p" turns on both flags, "1" only the first.
    return {true, value[0] == 'p'};
}

const ShotTraceSwitch& shot_trace() {
    static const ShotTraceSwitch trace = parse_shot_trace(std::getenv("KORVALEN_SHOT_TRACE"));
    return trace;
}

std::uint64_t& shot_trace_frame() {
    static std::uint64_t frame = 0;
    return frame;
}

void shot_line(const char* tag, const char* format, ...) {
    char details[512];
    va_list args;
    va_start(args, format);
    // Details longer than 511 characters are cut off, never written past the buffer.
    std::vsnprintf(details, sizeof details, format, args);
    va_end(args);
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // One write per line, so lines of different tags never interleave.
    std::fprintf(stderr, "SHOT %lld %llu %s %s\n",
                 static_cast<long long>(std::chrono::nanoseconds(now).count()),
                 static_cast<unsigned long long>(shot_trace_frame()), tag, details);
}

void shot_line_at(std::uint64_t ns, const char* tag, std::string_view details) {
    // The precision bounds the read, because a string_view need not end in a null character.
    std::fprintf(stderr, "SHOT %lld %llu %s %.*s\n", static_cast<long long>(ns),
                 static_cast<unsigned long long>(shot_trace_frame()), tag,
                 static_cast<int>(details.size()), details.data());
}

} // namespace korvalen::platform
