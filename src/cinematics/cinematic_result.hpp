#pragma once

#include <exception>
#include <string_view>

namespace korvalen {

// The start-up sequence and the level transitions branch on these numbers.
enum class CinematicResult : int {
    Finished = 0,      // ran to its end, or to what the sequence treats as its end
    Skipped = 1,       // a skip key
    QuitRequested = 2, // quit, or a close request for the cinematic's window
    Failed = 3,        // a runtime error, already logged
};

// Logs `failure_format` with `error` in place of its "%s".
void log_cinematic_failure(std::string_view failure_format, std::string_view error);

// A cinematic's entry: whatever `body` throws is logged with the cinematic's failure message
// ("Original intro failed: %s") and becomes Failed, so no exception leaves a cinematic.
template <typename Body>
CinematicResult catch_cinematic_failure(std::string_view failure_format, Body&& body) noexcept {
    try {
        return body();
    } catch (const std::exception& error) {
        log_cinematic_failure(failure_format, error.what());
    } catch (...) {
        log_cinematic_failure(failure_format, "unknown error");
    }
    return CinematicResult::Failed;
}

} // namespace korvalen
