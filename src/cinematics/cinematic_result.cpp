/*
 * Builds the failure line by text replacement; without a "%s" the error is appended, so the reason
 * is kept either way.
 */
#include "cinematics/cinematic_result.hpp"

#include "platform/log.hpp"

#include <string>

namespace korvalen {

void log_cinematic_failure(std::string_view failure_format, std::string_view error) {
    std::string message(failure_format);
    const std::size_t slot = message.find("%s");
    if (slot == std::string::npos) {
        message.append(error);
    } else {
        message.replace(slot, 2, error);
    }
    platform::log(message);
}

} // namespace korvalen
