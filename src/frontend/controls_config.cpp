/*
 * Reads and writes the player's controls as a text file of name=value lines. Loading takes a
 * bounded piece of the file, splits it into lines and applies each to a configuration that starts
 * from the defaults, so a bad line costs only its own setting and is reported by number. Saving
 * formats the whole configuration and hands it to the atomic replace, so a failed save does not
 * leave a half-written file. Key names go through one pair of functions, key_name and
 * key_from_name, which must stay in step for a saved file to read back.
 */
#include "frontend/controls_config.hpp"

#include "frontend/atomic_file.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <unistd.h>
#include <utility>

namespace korvalen {
namespace {

using platform::Scancode;

// A real file is a few hundred bytes; a larger one is read only this far.
constexpr std::size_t longest_file = 65536;

// Indexed by GameAction, and config.keys uses the same index, so the order must follow the enum.
// These words are also the names in saved files: renaming one makes existing lines for it
// unreadable.
constexpr std::array<std::string_view, game_action_count> action_keys{
    "forward", "back", "strafe_left", "strafe_right", "turn_left", "turn_right", "run", "crouch"};

struct NamedKey {
    std::string_view name;
    Scancode scancode;
};

// Named keys beyond the letters and digits, which are their own character.
constexpr std::array<NamedKey, 68> named_keys{{
    {"Return", Scancode::Return},
    {"Escape", Scancode::Escape},
    {"Backspace", Scancode::Backspace},
    {"Tab", Scancode::Tab},
    {"Space", Scancode::Space},
    {"Minus", Scancode::Minus},
    {"Equals", Scancode::Equals},
    {"LeftBracket", Scancode::LeftBracket},
    {"RightBracket", Scancode::RightBracket},
    {"Backslash", Scancode::Backslash},
    {"Semicolon", Scancode::Semicolon},
    {"Apostrophe", Scancode::Apostrophe},
    {"Grave", Scancode::Grave},
    {"Comma", Scancode::Comma},
    {"Period", Scancode::Period},
    {"Slash", Scancode::Slash},
    {"CapsLock", Scancode::CapsLock},
    {"F1", Scancode::F1},
    {"F2", Scancode::F2},
    {"F3", Scancode::F3},
    {"F4", Scancode::F4},
    {"F5", Scancode::F5},
    {"F6", Scancode::F6},
    {"F7", Scancode::F7},
    {"F8", Scancode::F8},
    {"F9", Scancode::F9},
    {"F10", Scancode::F10},
    {"F11", Scancode::F11},
    {"F12", Scancode::F12},
    {"PrintScreen", Scancode::PrintScreen},
    {"ScrollLock", Scancode::ScrollLock},
    {"Pause", Scancode::Pause},
    {"Insert", Scancode::Insert},
    {"Home", Scancode::Home},
    {"PageUp", Scancode::PageUp},
    {"Delete", Scancode::Delete},
    {"End", Scancode::End},
    {"PageDown", Scancode::PageDown},
    {"Right", Scancode::Right},
    {"Left", Scancode::Left},
    {"Down", Scancode::Down},
    {"Up", Scancode::Up},
    {"NumLock", Scancode::NumLock},
    {"KpDivide", Scancode::KpDivide},
    {"KpMultiply", Scancode::KpMultiply},
    {"KpMinus", Scancode::KpMinus},
    {"KpPlus", Scancode::KpPlus},
    {"KpEnter", Scancode::KpEnter},
    {"Kp1", Scancode::Kp1},
    {"Kp2", Scancode::Kp2},
    {"Kp3", Scancode::Kp3},
    {"Kp4", Scancode::Kp4},
    {"Kp5", Scancode::Kp5},
    {"Kp6", Scancode::Kp6},
    {"Kp7", Scancode::Kp7},
    {"Kp8", Scancode::Kp8},
    {"Kp9", Scancode::Kp9},
    {"Kp0", Scancode::Kp0},
    {"KpPeriod", Scancode::KpPeriod},
    {"LeftCtrl", Scancode::LeftCtrl},
    {"LeftShift", Scancode::LeftShift},
    {"LeftAlt", Scancode::LeftAlt},
    {"LeftGui", Scancode::LeftGui},
    {"RightCtrl", Scancode::RightCtrl},
    {"RightShift", Scancode::RightShift},
    {"RightAlt", Scancode::RightAlt},
    {"RightGui", Scancode::RightGui},
    {"Digit0", Scancode::Digit0},
}};

// Digits only, no sign or spaces. The limit of three characters keeps the sum at 999 or less, so
// it cannot overflow before it is compared with most. Leading zeros are accepted: "01" is 1.
std::optional<int> parse_whole(std::string_view text, int most) {
    if (text.empty() || text.size() > 3) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value <= most ? std::optional(value) : std::nullopt;
}

// "1", "0.5", "2.25": digits with an optional fraction of up to six digits, within the range.
std::optional<double> parse_factor(std::string_view text, double least, double most) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Both sides of the point need digits, so ".5" and "1." are refused, and so are signs and
    // exponents, which from_chars could otherwise take.
    if (whole.empty() || whole.size() > 3 || !digits(whole) || !digits(fraction) ||
        (point != std::string_view::npos && (fraction.empty() || fraction.size() > 6))) {
        return std::nullopt;
    }
    // The shape was checked above, so from_chars has plain digits to read and consumes the whole
    // text; it also uses a point whatever the locale.
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value < least || value > most) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> parse_sensitivity(std::string_view text) {
    return parse_factor(text, min_sensitivity, max_sensitivity);
}

// Strips spaces only; a tab stays and makes a name or value fail to match.
std::string_view trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// "LeftShift,RightShift": one to four distinct keys.
std::optional<std::vector<Scancode>> parse_keys(std::string_view text) {
    std::vector<Scancode> keys;
    while (true) {
        const std::size_t comma = text.find(',');
        // An empty piece gives Unknown, so an empty value, a doubled comma or a trailing comma
        // refuses the whole list rather than just that piece.
        const Scancode key = key_from_name(trim(text.substr(0, comma)));
        if (key == Scancode::Unknown || keys.size() == max_keys_per_action) {
            return std::nullopt;
        }
        // A repeated key is dropped, not refused: "A,A,B" gives A and B. The size test above comes
        // first, so once the list is full even a repeat is refused.
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            keys.push_back(key);
        }
        if (comma == std::string_view::npos) {
            return keys;
        }
        text.remove_prefix(comma + 1);
    }
}

// Returns true only when the line changed or confirmed a setting; an unknown name or a bad value
// returns false and leaves the configuration as it was. When a name appears twice, the last
// readable line wins.
bool apply_line(ControlsConfig& config, std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return false;
    }
    const std::string_view key = trim(line.substr(0, equals));
    const std::string_view value = trim(line.substr(equals + 1));
    for (std::size_t i = 0; i < game_action_count; ++i) {
        if (key == action_keys[i]) {
            // Parsed in full before it is stored, so a list with one bad key keeps the action's
            // earlier keys.
            std::optional<std::vector<Scancode>> keys = parse_keys(value);
            if (keys) {
                config.keys[i] = std::move(*keys);
            }
            return keys.has_value();
        }
    }
    // On a parse failure value_or writes the old value back, so the target keeps its setting while
    // the result reports the bad line.
    const auto set_sensitivity = [value](double& target) {
        const std::optional<double> parsed = parse_sensitivity(value);
        target = parsed.value_or(target);
        return parsed.has_value();
    };
    if (key == "mouse_sensitivity_x") {
        return set_sensitivity(config.mouse_sensitivity_x);
    }
    if (key == "mouse_sensitivity_y") {
        return set_sensitivity(config.mouse_sensitivity_y);
    }
    if (key == "controller_sensitivity") {
        return set_sensitivity(config.controller_sensitivity);
    }
    if (key == "controller_dead_zone") {
        const std::optional<double> parsed = parse_factor(value, 0.0, max_dead_zone);
        config.controller_dead_zone = parsed.value_or(config.controller_dead_zone);
        return parsed.has_value();
    }
    // Only values of 0 or 1 pass; "2" or "true" leaves the flag alone and counts as unreadable.
    const auto set_flag = [value](bool& target) {
        const std::optional<int> flag = parse_whole(value, 1);
        target = flag.value_or(target) != 0;
        return flag.has_value();
    };
    if (key == "invert_y") {
        return set_flag(config.invert_y);
    }
    if (key == "fullscreen") {
        return set_flag(config.fullscreen);
    }
    return false;
}

std::string format_sensitivity(double value) {
    // Six decimals at most, without trailing zeros: what the reader takes back exactly.
    std::string text = std::to_string(value);
    // The point stops this loop, so zeros of the whole part survive: "10.000000" becomes "10." and
    // then "10", and "0.500000" becomes "0.5".
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    return text;
}

} // namespace

// The action must be a real one, below game_action_count, as the index is not checked.
std::string_view action_key(GameAction action) {
    return action_keys[static_cast<std::size_t>(action)];
}

// Names are tried from the most readable down, with the number as a last resort, so every scancode
// gets some text. Letters are computed from their distance to A: the code two above A gives "C".
std::string key_name(Scancode scancode) {
    const int code = static_cast<int>(scancode);
    if (code >= static_cast<int>(Scancode::A) && code <= static_cast<int>(Scancode::Z)) {
        return std::string(1, static_cast<char>('A' + code - static_cast<int>(Scancode::A)));
    }
    for (const NamedKey& named : named_keys) {
        if (named.scancode == scancode) {
            return std::string(named.name);
        }
    }
    // Digits 1 to 9 have consecutive codes and are computed; Digit0 does not follow that run and
    // so has its own row in the table.
    if (code >= static_cast<int>(Scancode::Digit1) && code <= static_cast<int>(Scancode::Digit9)) {
        return "Digit" + std::to_string(code - static_cast<int>(Scancode::Digit1) + 1);
    }
    return "#" + std::to_string(code);
}

// Reverses key_name. Matching is exact, so "a" and "return" are Unknown. Unknown is the one
// failure value, which parse_keys relies on.
Scancode key_from_name(std::string_view name) {
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
        return static_cast<Scancode>(static_cast<int>(Scancode::A) + (name[0] - 'A'));
    }
    for (const NamedKey& named : named_keys) {
        if (named.name == name) {
            return named.scancode;
        }
    }
    if (name.size() == 6 && name.substr(0, 5) == "Digit" && name[5] >= '1' && name[5] <= '9') {
        return static_cast<Scancode>(static_cast<int>(Scancode::Digit1) + (name[5] - '1'));
    }
    if (name.size() > 1 && name[0] == '#') {
        // A number may name a key that also has a word; saving then writes the word. "#0" and
        // numbers above 511 fall through to Unknown.
        const std::optional<int> number = parse_whole(name.substr(1), 511);
        if (number && *number > 0) {
            return static_cast<Scancode>(*number);
        }
    }
    return Scancode::Unknown;
}

ControlsReading read_controls(std::string_view text) {
    ControlsReading reading;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Counts blank and comment lines too, from 1, so the number reported is the one an editor
        // shows.
        ++number;
        // Files with Windows line ends leave a carriage return here, which would otherwise become
        // part of the value.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // The blank test comes first because front() needs a line that is not empty. Only a # in
        // the first column starts a comment; an indented one goes to apply_line.
        const bool comment = trim(line).empty() || line.front() == '#';
        if (!comment && !apply_line(reading.config, line)) {
            reading.skipped_lines.push_back(number);
        }
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return reading;
}

// Writes every setting, including those still at their defaults, so a later change of a default
// does not reach a player who has saved. Comments a player added by hand are not carried over.
std::string format_controls(const ControlsConfig& config) {
    std::string text =
        "# Korvalen RE controls. Keys: A..Z, Digit0..Digit9, Up, Down, Left, Right, Space,\n"
        "# Return, LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt, Kp0..Kp9,\n"
        "# F1..F12 and others (see CONTROLS.md), or #<scancode>; up to four per action,\n"
        "# separated by commas. Sensitivities are factors from 0.1 to 10; the dead zone is a\n"
        "# share of the stick's travel from 0 to 0.9.\n";
    for (std::size_t i = 0; i < game_action_count; ++i) {
        text += std::string(action_keys[i]) + "=";
        for (std::size_t k = 0; k < config.keys[i].size(); ++k) {
            text += (k == 0 ? "" : ",") + key_name(config.keys[i][k]);
        }
        text += "\n";
    }
    text += "mouse_sensitivity_x=" + format_sensitivity(config.mouse_sensitivity_x) + "\n";
    text += "mouse_sensitivity_y=" + format_sensitivity(config.mouse_sensitivity_y) + "\n";
    text += "invert_y=" + std::string(config.invert_y ? "1" : "0") + "\n";
    text += "controller_sensitivity=" + format_sensitivity(config.controller_sensitivity) + "\n";
    text += "controller_dead_zone=" + format_sensitivity(config.controller_dead_zone) + "\n";
    text += "fullscreen=" + std::string(config.fullscreen ? "1" : "0") + "\n";
    return text;
}

// Places the file beside the settings file. An empty path stands for no place to store anything;
// load_controls and save_controls both accept it.
std::filesystem::path controls_path(const std::filesystem::path& settings_file) {
    if (settings_file.empty()) {
        return {};
    }
    return settings_file.parent_path() / controls_file_name;
}

// A missing or unopenable file gives the defaults without a warning, as on a first start; only
// lines that were read and refused are reported.
ControlsConfig load_controls(const std::filesystem::path& file, const ControlsLog& warn) {
    if (file.empty()) {
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return {};
    }
    std::string text(longest_file, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Cuts the buffer to what was read, otherwise the unused zero bytes would be parsed as text.
    text.resize(static_cast<std::size_t>(in.gcount()));
    ControlsReading reading = read_controls(text);
    // One message for the whole file, however many lines were bad. Lines are recorded in reading
    // order, so the front entry is the earliest.
    if (!reading.skipped_lines.empty() && warn) {
        warn(std::string(controls_file_name) + ": skipped " +
             std::to_string(reading.skipped_lines.size()) + " unreadable line(s), first line " +
             std::to_string(reading.skipped_lines.front()));
    }
    return reading.config;
}

bool save_controls(const ControlsConfig& config, const std::filesystem::path& file,
                   const ControlsLog& log) {
    if (file.empty()) {
        return false;
    }
    std::filesystem::path temporary = file;
    // Appended to the full name, so the temporary file shares the target's folder, which the
    // rename needs. The process id keeps two running copies from writing to the same temporary
    // file.
    temporary += ".tmp." + std::to_string(::getpid());
    const std::optional<std::string> failure =
        replace_file_atomically(file, temporary, format_controls(config));
    if (failure) {
        // The caller gets false either way; the log is optional and carries the reason. An empty
        // path above fails without a message.
        if (log) {
            log("Could not save controls: " + *failure);
        }
        return false;
    }
    return true;
}

} // namespace korvalen
