/*
 * Redirects the platform log into a file and back. The installed callback refers to the caller's
 * stream, so that stream must stay alive until the close function has reset the output. The
 * trace-variable test stands apart: opening does not consult it.
 */
#include "app/diagnostics.hpp"

#include "app/utf8_path.hpp"
#include "platform/core.hpp"
#include "platform/log.hpp"
#include "platform/paths.hpp"
#include "platform/time.hpp"

#include <filesystem>

namespace korvalen {

bool diagnostics_requested() {
    return platform::getenv("KORVALEN_ENEMY_TRACE").has_value() ||
           platform::getenv("KORVALEN_SURGE_TRACE").has_value();
}

void open_diagnostics_file(std::ofstream& file) {
    const std::string folder = platform::pref_path("Korvalen RE", "Korvalen RE");
    if (folder.empty()) {
        return;
    }
    const std::filesystem::path path = path_from_utf8(folder) / "korvalen-diagnostics.log";
    file.open(path, std::ios::out | std::ios::trunc);
    if (!file) {
        return;
    }
    platform::set_log_output([&file](platform::LogPriority, std::string_view message) {
        file << platform::ticks_ns() << ' ' << message << '\n';
        // Flushing per message keeps the lines written so far if the program ends abruptly.
        file.flush();
    });
    platform::log("Diagnostics file: %s", path_to_utf8(path).c_str());
}

void close_diagnostics_file(std::ofstream& file) {
    if (file.is_open()) {
        // The callback goes first, so no message is written to a closed stream.
        platform::set_log_output({});
        file.close();
    }
}

} // namespace korvalen
