#pragma once

// The player's own keys and mouse feel, kept in "controls.cfg" beside the settings file. The
// settings file keeps its ten lines; everything we add lives here. Missing lines keep today's
// keys, so a missing file plays exactly like before.

#include "platform/keys.hpp"

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

// The movement keys of the mouse-and-keyboard scheme. The classic scheme is the original
// game's keyboard and stays as it was.
enum class GameAction { Forward, Back, StrafeLeft, StrafeRight, TurnLeft, TurnRight, Run, Crouch };
inline constexpr std::size_t game_action_count = 8;
inline constexpr std::size_t max_keys_per_action = 4;

inline constexpr double min_sensitivity = 0.1;
inline constexpr double max_sensitivity = 10.0;
inline constexpr double default_dead_zone = 0.2;
inline constexpr double max_dead_zone = 0.9;

struct ControlsConfig {
    // Keys per action, indexed by GameAction; any one of them held counts.
    std::array<std::vector<platform::Scancode>, game_action_count> keys{{
        {platform::Scancode::W},
        {platform::Scancode::S},
        {platform::Scancode::A},
        {platform::Scancode::D},
        {platform::Scancode::Left},
        {platform::Scancode::Right},
        {platform::Scancode::LeftShift, platform::Scancode::RightShift},
        {platform::Scancode::LeftCtrl},
    }};
    double mouse_sensitivity_x = 1.0; // factor on the mouse's turning
    double mouse_sensitivity_y = 1.0; // factor on vertical look
    bool invert_y = false;
    double controller_sensitivity = 1.0; // factor on the right stick's turning
    // Share of a stick's travel, from the centre, that counts as resting.
    double controller_dead_zone = default_dead_zone;
    // Desktop full screen, else a window; Alt+Enter switches and keeps the choice here.
    bool fullscreen = true;

    const std::vector<platform::Scancode>& keys_of(GameAction action) const {
        return keys[static_cast<std::size_t>(action)];
    }
    friend bool operator==(const ControlsConfig&, const ControlsConfig&) = default;
};

inline constexpr std::string_view controls_file_name = "controls.cfg";

// The file's key for an action ("forward", "strafe_left", ...).
std::string_view action_key(GameAction action);

// Our own stable key names ("W", "LeftShift", "Kp8", ...), or "#<number>" for keys without one.
std::string key_name(platform::Scancode scancode);
// Unknown names and numbers outside 1..511 give Scancode::Unknown.
platform::Scancode key_from_name(std::string_view name);

// The result of reading the file: the values in force and the lines that were skipped.
struct ControlsReading {
    ControlsConfig config;
    std::vector<int> skipped_lines; // 1-based
};

// Applies "key=value" lines over the defaults (line feed endings, one trailing carriage return
// allowed; blank lines and lines starting with '#' are comments). Unknown keys and bad values
// skip the line; later lines override earlier ones.
ControlsReading read_controls(std::string_view text);

// The file in full, with a comment naming the accepted values.
std::string format_controls(const ControlsConfig& config);

// Receives one finished log line.
using ControlsLog = std::function<void(std::string_view)>;

// controls.cfg beside the settings file; empty when that is unknown.
std::filesystem::path controls_path(const std::filesystem::path& settings_file);

// Reads the file; a missing file gives the defaults silently. Skipped lines are reported in one
// warning: "controls.cfg: skipped <n> unreadable line(s), first line <k>".
ControlsConfig load_controls(const std::filesystem::path& file, const ControlsLog& warn = {});

// Replaces the file atomically. On failure logs "Could not save controls: <reason>" and returns
// false; an empty path returns false without writing.
bool save_controls(const ControlsConfig& config, const std::filesystem::path& file,
                   const ControlsLog& log = {});

} // namespace korvalen
