/*
 * Replays a text script of input events, timed by presented frames. Parsing turns lines of the
 * form "frame event arguments" into events sorted by frame, and arming stores them with the
 * counters at zero. After that, each after_present() call counts one frame and pushes the events
 * that have come due through push_event(), so they take the path of other pushed input. Parse
 * errors travel as exceptions carrying the line number, and arm_input_script_from_environment()
 * turns them into a set_error() result.
 */
#include "platform/input_script.hpp"

#include "platform/core.hpp"
#include "platform/input.hpp"
#include "platform/input_script_internal.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace korvalen::platform {
namespace {

// A test's script: far beyond any real one, and a bound on what a wrong path can make us read.
constexpr std::uintmax_t longest_script = 1 << 20;
// Highest frame number add_line() accepts; frames are counted from 1.
constexpr std::uint64_t last_frame = 1'000'000'000'000ull;

struct KeyName {
    std::string_view name;
    Scancode scancode;
};

// Names are matched exactly, including case. Letters, digits and F1 to F12 are missing because
// key_by_name() computes them.
constexpr KeyName named_keys[] = {
    {"Return", Scancode::Return},       {"Escape", Scancode::Escape},
    {"Backspace", Scancode::Backspace}, {"Tab", Scancode::Tab},
    {"Space", Scancode::Space},         {"Minus", Scancode::Minus},
    {"Period", Scancode::Period},       {"Comma", Scancode::Comma},
    {"Semicolon", Scancode::Semicolon}, {"Up", Scancode::Up},
    {"Down", Scancode::Down},           {"Left", Scancode::Left},
    {"Right", Scancode::Right},         {"PageUp", Scancode::PageUp},
    {"PageDown", Scancode::PageDown},   {"Kp_Enter", Scancode::KpEnter},
    {"LeftShift", Scancode::LeftShift}, {"LeftCtrl", Scancode::LeftCtrl},
    {"LeftAlt", Scancode::LeftAlt},
};

// The script armed for this run and how far it has got. Set once at start-up, then only the
// main thread's presents move it on.
struct ArmedScript {
    // Must stay sorted by frame: after_present() stops at the first event that is not yet due.
    std::vector<ScriptedEvent> events;
    // Index of the first event not yet sent; once it equals the size, the script is finished.
    std::size_t next = 0;
    // Presents counted since arming; counting stops when the script is finished.
    std::uint64_t presented = 0;
};

ArmedScript& armed() {
    static ArmedScript script;
    return script;
}

[[noreturn]] void fail(std::size_t line, const std::string& what) {
    throw std::runtime_error("Input script line " + std::to_string(line) + ": " + what);
}

// The words are views into the line, so they are valid only as long as its text is. Runs of blanks
// count as one separator: "12  key A" gives "12", "key" and "A".
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> result;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) {
            break;
        }
        // The last word has no blank after it; the search then returns npos, which min() cuts to
        // the end of the line.
        const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
        result.push_back(line.substr(start, end - start));
        at = end;
    }
    return result;
}

template <typename T>
bool read_number(std::string_view word, T& value) {
    // The whole word must be consumed, so "12x" is refused rather than read as 12.
    const auto [rest, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && rest == word.data() + word.size();
}

Scancode key_by_name(std::string_view name, std::size_t line) {
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
        // Relies on the letter scancodes being consecutive: 'D' is A plus 3.
        return static_cast<Scancode>(static_cast<int>(Scancode::A) + (name[0] - 'A'));
    }
    if (name.size() == 1 && name[0] >= '1' && name[0] <= '9') {
        return static_cast<Scancode>(static_cast<int>(Scancode::Digit1) + (name[0] - '1'));
    }
    // Zero is handled apart because the arithmetic above starts at Digit1.
    if (name == "0") {
        return Scancode::Digit0;
    }
    // A lone "F" was already taken as the letter. "F5" gives F1 plus 4, while "F13" falls through
    // and ends as an unknown key.
    if (name.size() >= 2 && name[0] == 'F') {
        int number = 0;
        if (read_number(name.substr(1), number) && number >= 1 && number <= 12) {
            return static_cast<Scancode>(static_cast<int>(Scancode::F1) + number - 1);
        }
    }
    // "#" and a number names a scancode directly, for keys without a name here. Zero and numbers
    // past the key table end as an unknown key.
    if (name.size() >= 2 && name[0] == '#') {
        unsigned number = 0;
        if (read_number(name.substr(1), number) && number > 0 && number < scancode_count) {
            return static_cast<Scancode>(number);
        }
    }
    for (const KeyName& key : named_keys) {
        if (key.name == name) {
            return key.scancode;
        }
    }
    fail(line, "unknown key " + std::string(name));
}

Event key_event(Scancode scancode, bool down) {
    Event event;
    event.type = down ? EventType::KeyDown : EventType::KeyUp;
    event.key.scancode = scancode; // its key is looked up when pushed, under the running layout
    event.key.down = down;
    return event;
}

float coordinate(std::string_view word, std::size_t line) {
    float value = 0.0f;
    // The range test is written as a negated "inside" because from_chars also accepts "nan", which
    // would pass a test for being outside.
    if (!read_number(word, value) || !(value >= -1e6f && value <= 1e6f)) {
        fail(line, "bad coordinate " + std::string(word));
    }
    return value;
}

void add_line(std::vector<ScriptedEvent>& events, std::string_view text, std::size_t line) {
    // The line must hold at least one word, since w[0] is read unchecked; parse_input_script()
    // skips blank lines before calling.
    const std::vector<std::string_view> w = words(text);
    std::uint64_t frame = 0;
    if (!read_number(w[0], frame) || frame == 0 || frame > last_frame) {
        fail(line, "bad frame number " + std::string(w[0]));
    }
    if (w.size() < 2) {
        fail(line, "missing event");
    }
    const std::string_view verb = w[1];
    const auto expect_words = [&](std::size_t low, std::size_t high) {
        if (w.size() < low || w.size() > high) {
            fail(line, "wrong number of arguments for " + std::string(verb));
        }
    };
    const auto push = [&](Event event) { events.push_back({frame, std::move(event)}); };
    if (verb == "key") {
        expect_words(3, 4);
        const Scancode scancode = key_by_name(w[2], line);
        const std::string_view how = w.size() == 4 ? w[3] : "";
        if (how != "" && how != "down" && how != "up") {
            fail(line, "a key goes down or up, not " + std::string(how));
        }
        // Without "down" or "up" both events are pushed, a full press within one frame; "down"
        // alone keeps the key held until a later "up" line.
        if (how != "up") {
            push(key_event(scancode, true));
        }
        if (how != "down") {
            push(key_event(scancode, false));
        }
    } else if (verb == "text") {
        // The first word is a number, so the first "text" in the line is the verb, and 4 is its
        // length. The rest is taken from the line itself, not from the split words, so blanks
        // inside and after the text survive.
        const std::size_t start = text.find("text") + 4;
        const std::size_t first = text.find_first_not_of(" \t", start);
        if (first == std::string_view::npos) {
            fail(line, "missing text");
        }
        Event event;
        event.type = EventType::TextInput;
        event.text = std::string(text.substr(first));
        push(std::move(event));
    } else if (verb == "mouse") {
        expect_words(4, 4);
        Event event;
        event.type = EventType::MouseMotion;
        event.motion.x = coordinate(w[2], line);
        event.motion.y = coordinate(w[3], line);
        push(std::move(event));
    } else if (verb == "click") {
        expect_words(4, 5);
        if (w.size() == 5 && w[4] != "right") {
            fail(line, "a click is left or right, not " + std::string(w[4]));
        }
        Event event;
        event.type = EventType::MouseButtonDown;
        event.button.button = w.size() == 5 ? 3 : 1;
        event.button.down = true;
        event.button.clicks = 1;
        event.button.x = coordinate(w[2], line);
        event.button.y = coordinate(w[3], line);
        // Pushed as a copy because the same event is changed below into the release, which shares
        // its button and position. Both fall in the same frame.
        push(event);
        event.type = EventType::MouseButtonUp;
        event.button.down = false;
        push(std::move(event));
    } else if (verb == "focus") {
        expect_words(3, 3);
        if (w[2] != "lost" && w[2] != "gained") {
            fail(line, "focus is lost or gained, not " + std::string(w[2]));
        }
        Event event;
        // No window is set here; after_present() fills in the one just presented.
        event.type = w[2] == "lost" ? EventType::WindowFocusLost : EventType::WindowFocusGained;
        push(std::move(event));
    } else if (verb == "close" || verb == "quit") {
        expect_words(2, 2);
        Event event;
        event.type = verb == "close" ? EventType::WindowCloseRequested : EventType::Quit;
        push(std::move(event));
    } else {
        fail(line, "unknown event " + std::string(verb));
    }
}

} // namespace

std::vector<ScriptedEvent> parse_input_script(std::string_view text) {
    std::vector<ScriptedEvent> events;
    std::size_t line = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view content = text.substr(at, end - at);
        // Steps past the newline. On a last line without one this lands beyond the end and stops
        // the loop.
        at = end + 1;
        // Counted before blank and comment lines are skipped, so error messages match the line
        // numbers of the script.
        ++line;
        // Drops the carriage return of a CRLF ending, which would otherwise stick to the last
        // word.
        if (content.ends_with('\r')) {
            content.remove_suffix(1);
        }
        const std::size_t first = content.find_first_not_of(" \t");
        if (first == std::string_view::npos || content[first] == '#') {
            continue;
        }
        add_line(events, content, line);
    }
    // Lines may come in any frame order. The sort is stable so that events of one frame keep their
    // script order, above all a key's down before its up.
    std::stable_sort(
        events.begin(), events.end(),
        [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
    return events;
}

void arm_input_script(std::vector<ScriptedEvent> events) {
    // Replaces an earlier script and restarts the count, so frame 1 is the first present after
    // this call.
    armed() = ArmedScript{std::move(events), 0, 0};
}

bool arm_input_script_from_environment() {
    const std::optional<std::string> path = getenv("KORVALEN_INPUT_SCRIPT");
    // An unset variable is not an error: nothing gets armed and start-up goes on.
    if (!path) {
        return true;
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(*path, error);
    std::ifstream file(*path, std::ios::binary);
    // Checked before the size is used, since file_size() gives no meaningful size when it fails.
    if (error || !file) {
        return set_error("Input script unreadable: " + *path);
    }
    if (size > longest_script) {
        return set_error("Input script too long: " + *path);
    }
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    try {
        // Parsing finishes before arming, so a script with a bad line arms nothing, not even its
        // good lines.
        arm_input_script(parse_input_script(text));
    } catch (const std::runtime_error& failure) {
        return set_error(failure.what());
    }
    return true;
}

namespace internal {

void after_present(std::uint32_t window_id) {
    ArmedScript& script = armed();
    if (script.next >= script.events.size()) {
        return;
    }
    ++script.presented;
    // With events at frames 2, 2 and 5, the first present sends nothing, the second sends two and
    // the fifth sends the last.
    while (script.next < script.events.size() &&
           script.events[script.next].frame <= script.presented) {
        Event event = script.events[script.next++].event;
        // Quit belongs to no window, so its id stays 0.
        if (event.type != EventType::Quit) {
            event.window_id = window_id;
        }
        if (event.type == EventType::KeyDown || event.type == EventType::KeyUp) {
            // The script stores only scancodes; the key is looked up now so that it fits the
            // layout in use at this moment.
            event.key.key = keycode_from_scancode(event.key.scancode);
        }
        push_event(event);
    }
}

} // namespace internal
} // namespace korvalen::platform
