#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace korvalen {

// The user's choices. The program keeps one instance for the whole run.
struct UserSettings {
    int aspect = 3; // 0 = 4:3, 1 = 16:9, 2 = 21:9, 3 = match the window
    bool fisheye = false;
    bool floor_and_ceiling = true;
    bool colored_lights = true;
    int resolution = 1; // integer scale of the 3D view, 1..24
    bool native = false;
    // Filled at run time by the display-mode code; never stored.
    int native_width = 0;
    int native_height = 0;
    int selected_width = 0;
    int selected_height = 0;
    bool vsync = false;
    int master_volume = 80; // percent
    bool classic_controls = false;
    int language = 1; // 0 = French, 1 = English, 2 = Spanish
    bool ignore_locker_codes = false;

    friend bool operator==(const UserSettings&, const UserSettings&) = default;
};

inline constexpr std::string_view settings_folder_organisation = "Korvalen RE";
inline constexpr std::string_view settings_folder_application = "Korvalen RE";
inline constexpr std::string_view settings_file_name = "settings.ini";
inline constexpr std::string_view original_config_file_name = "KORVALEN.CFG";

// Receives one finished log line.
using SettingsLog = std::function<void(std::string_view)>;

// The settings file inside the preference folder; empty when the folder is unknown.
std::filesystem::path settings_path(const std::filesystem::path& preference_folder);

// Defaults, then the floor-and-ceiling byte of the original configuration, then the settings
// file. Missing or unreadable files keep what is in force; either path may be empty.
UserSettings load_settings(const std::filesystem::path& settings_file,
                           const std::filesystem::path& original_config);

// Applies "key=value" lines (line feed endings, one trailing carriage return allowed) over
// the given settings; malformed lines, unknown keys and values out of range are skipped.
void apply_settings_text(UserSettings& settings, std::string_view text);
void apply_settings_line(UserSettings& settings, std::string_view line);

// The ten lines of the settings file.
std::string format_settings(const UserSettings& settings);

// Replaces the settings file atomically and durably. On failure logs
// "Could not save user settings: <reason>" through log (when set), leaves any previous file as
// it was and returns false. An empty path returns false without writing or logging.
bool save_settings(const UserSettings& settings, const std::filesystem::path& settings_file,
                   const SettingsLog& log = {});

} // namespace korvalen
