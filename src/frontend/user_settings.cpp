/*
 * Reads and writes the user settings as text lines of the form key=number. Loading starts from the
 * defaults, lets the original configuration set one flag, then applies the settings file line by
 * line, so later sources and later lines win. A line that is malformed, unknown or out of range
 * leaves its setting as it was, so a damaged file loses only its bad lines. Saving formats the
 * whole set and hands it to an atomic file replacement.
 */
#include "frontend/user_settings.hpp"

#include "frontend/atomic_file.hpp"

#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace korvalen {
namespace {

// Every valid line is far shorter; longer ones are skipped without being held in memory.
constexpr std::size_t longest_line = 1024;

constexpr std::size_t original_config_size = 13;
constexpr std::size_t original_floor_and_ceiling_offset = 12;

// Takes decimal digits only: an empty text, a sign or a space gives none, while "007" gives 7.
std::optional<std::uint32_t> parse_value(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the text is.
        // "4294967296" is refused at its last digit.
        if (value > 0xFFFFFFFFu) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint32_t>(value);
}

// Returns whether the key names a flag, not whether it was set: "vsync=2" returns true and changes
// nothing.
bool apply_flag(std::string_view key, std::uint32_t value, UserSettings& settings) {
    // A new flag needs an entry here, a larger array size and a line in format_settings, or it
    // will not survive a save and load.
    const std::array<std::pair<std::string_view, bool*>, 6> flags{{
        {"fisheye", &settings.fisheye},
        {"floor_and_ceiling", &settings.floor_and_ceiling},
        {"colored_lights", &settings.colored_lights},
        {"vsync", &settings.vsync},
        {"classic_controls", &settings.classic_controls},
        {"ignore_locker_codes", &settings.ignore_locker_codes},
    }};
    for (const auto& [name, field] : flags) {
        if (key == name) {
            if (value <= 1) {
                *field = value == 1;
            }
            return true;
        }
    }
    return false;
}

void apply_value(std::string_view key, std::uint32_t value, UserSettings& settings) {
    if (apply_flag(key, value, settings)) {
        return;
    }
    // Used only after the unsigned value has passed its range check, so a huge value that turns
    // negative here reaches no setting.
    const int number = static_cast<int>(value);
    if (key == "aspect" && value <= 3) {
        settings.aspect = number;
    } else if (key == "resolution" && value <= 24) {
        // In the file 0 stands for the native mode, and the resolution then falls back to 1.
        // "resolution=7" gives 7 with native off.
        settings.native = value == 0;
        settings.resolution = value == 0 ? 1 : number;
    } else if (key == "master_volume" && value <= 100) {
        settings.master_volume = number;
    } else if (key == "language" && value <= 2) {
        settings.language = number;
    }
}

void apply_original_config(UserSettings& settings, const std::filesystem::path& path) {
    if (path.empty()) {
        return;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return;
    }
    // One byte more than expected tells a longer file from an exact one.
    std::array<char, original_config_size + 1> bytes{};
    file.read(bytes.data(), bytes.size());
    // Asking for 14 bytes of a 13-byte file puts the stream in a failed state, so the byte count
    // is tested and not the stream. Any other size leaves the setting alone.
    if (static_cast<std::size_t>(file.gcount()) == original_config_size) {
        settings.floor_and_ceiling = bytes[original_floor_and_ceiling_offset] != 0;
    }
}

// Feeds complete lines of the stream to apply_settings_line, holding at most longest_line bytes.
void apply_settings_stream(UserSettings& settings, std::istream& in) {
    std::string line;
    bool overlong = false;
    std::array<char, 4096> chunk{};
    while (in) {
        in.read(chunk.data(), chunk.size());
        // The last read is usually short and fails the stream, but its bytes still count and are
        // handled before the loop ends.
        const std::string_view data(chunk.data(), static_cast<std::size_t>(in.gcount()));
        for (const char c : data) {
            if (c == '\n') {
                if (!overlong) {
                    apply_settings_line(settings, line);
                }
                line.clear();
                overlong = false;
            } else if (line.size() < longest_line) {
                line.push_back(c);
            } else {
                // A line of 1024 bytes is still kept; one byte more marks it, and the whole line
                // is dropped at its line feed.
                overlong = true;
            }
        }
    }
    // Handles a last line without a line feed. After a closing line feed the line is empty, has no
    // '=' and is ignored.
    if (!overlong) {
        apply_settings_line(settings, line);
    }
}

} // namespace

std::filesystem::path settings_path(const std::filesystem::path& preference_folder) {
    if (preference_folder.empty()) {
        // An empty path is passed on, and loading and saving both take it to mean no file.
        return {};
    }
    return preference_folder / settings_file_name;
}

void apply_settings_line(UserSettings& settings, std::string_view line) {
    // Without this, "vsync=1" with a Windows line end would be refused, as the value would hold a
    // non-digit.
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return;
    }
    // The split is at the first '=' and nothing is trimmed, so "vsync =1" names no known key and
    // "vsync= 1" has no valid value.
    const std::optional<std::uint32_t> value = parse_value(line.substr(equals + 1));
    if (value) {
        apply_value(line.substr(0, equals), *value, settings);
    }
}

void apply_settings_text(UserSettings& settings, std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a further line feed, end is npos and substr takes the rest of the text.
        apply_settings_line(settings, text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
}

UserSettings load_settings(const std::filesystem::path& settings_file,
                           const std::filesystem::path& original_config) {
    UserSettings settings;
    // Goes first so that a floor_and_ceiling line in the settings file overrides it.
    apply_original_config(settings, original_config);
    if (!settings_file.empty()) {
        std::ifstream file(settings_file, std::ios::binary);
        if (file) {
            apply_settings_stream(settings, file);
        }
    }
    return settings;
}

std::string format_settings(const UserSettings& settings) {
    const auto line = [](std::string_view key, int value) {
        return std::string(key) + "=" + std::to_string(value) + "\n";
    };
    // Flags are written as 0 or 1, and native as resolution 0, which apply_value turns back on
    // loading.
    return line("aspect", settings.aspect) +
           line("resolution", settings.native ? 0 : settings.resolution) +
           line("fisheye", settings.fisheye) +
           line("floor_and_ceiling", settings.floor_and_ceiling) +
           line("colored_lights", settings.colored_lights) + line("vsync", settings.vsync) +
           line("master_volume", settings.master_volume) +
           line("classic_controls", settings.classic_controls) +
           line("ignore_locker_codes", settings.ignore_locker_codes) +
           line("language", settings.language);
}

bool save_settings(const UserSettings& settings, const std::filesystem::path& settings_file,
                   const SettingsLog& log) {
    if (settings_file.empty()) {
        return false;
    }
    std::filesystem::path temporary = settings_file;
    // The process id keeps two running copies from sharing a temporary file, and appending to the
    // name keeps it in the same folder.
    temporary += ".tmp." + std::to_string(::getpid());
    const std::optional<std::string> failure =
        replace_file_atomically(settings_file, temporary, format_settings(settings));
    if (failure) {
        if (log) {
            log("Could not save user settings: " + *failure);
        }
        return false;
    }
    return true;
}

} // namespace korvalen
