/*
 * Turns recorded games into lines of text and back. load_recording hands a file's bytes to
 * parse_recording, which splits them into lines, reads a two-line header and then takes one
 * restart or frame from each line through a LineReader. The version found in the header decides
 * which words later lines may use, and anything unexpected throws with its line number. The
 * writers produce single pieces in the current version only, so whoever assembles a recording puts
 * the header first and each restart line directly before the frame it precedes.
 */
#include "game/replay_format.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace korvalen {
namespace {

// The writers and the parser share these four words. The other field names, such as "move" or
// "use", are spelled out on both sides and must be changed together.
constexpr std::string_view magic = "korvalen-replay";
constexpr std::string_view floor_toggle_name = "floor_and_ceiling";
constexpr std::string_view focus_name = "focus";
constexpr std::string_view shot_name = "shot";
// The first version with focus changes and shot hits.
constexpr std::uint64_t shots_version = 2;
// The first version with the interfaces' requests.
constexpr std::uint64_t interfaces_version = 3;
// The first version with codes, restarts, the death presentation's keyboard and cinematics.
constexpr std::uint64_t story_version = 4;
constexpr std::size_t code_length = 8;
// The highest weapon number a shot may carry: 5 passes, 6 is refused.
constexpr int last_weapon = 5;
// A shot's angle in radians; anything wider is no direction a gun points.
constexpr double max_shot_angle = 1e6;

// A frame further than this from the one before is no game we recorded: the walk of a single
// frame would take billions of movement steps.
constexpr std::uint64_t max_frame_gap_ms = 24ull * 60 * 60 * 1000;
// Mouse motion of one frame, in pixels, well beyond any real device.
constexpr double max_mouse_motion = 1e9;

// Splits at spaces only, and a run of spaces yields no empty words. The words are views into the
// line, so its text has to outlive them.
std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(' ', at);
        if (start == std::string_view::npos) {
            break;
        }
        // The last word has no space after it; find then returns npos, the largest size, and min
        // turns that into the line's end.
        const std::size_t end = std::min(line.find(' ', start), line.size());
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

// A cursor over the words of one line. Each read takes the next word, checks it and throws through
// fail when it doesn't fit, so callers use the results without testing them. The order of the
// calls is the order of the fields in the text.
class LineReader {
public:
    LineReader(std::size_t number, std::string_view line)
        : number_(number), words_(words_of(line)) {}

    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("Replay line " + std::to_string(number_) + ": " + what);
    }
    bool done() const { return next_ >= words_.size(); }
    std::string_view word() {
        if (done()) {
            fail("too few fields");
        }
        return words_[next_++];
    }
    void expect(std::string_view expected) {
        if (word() != expected) {
            fail("expected \"" + std::string(expected) + "\"");
        }
    }
    std::uint64_t number() {
        const std::string_view text = word();
        std::uint64_t value = 0;
        // For an unsigned value from_chars takes neither a sign nor leading blanks, and it reports
        // overflow as an error. Comparing the end pointer refuses trailing characters, as in
        // "12x".
        const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || rest != text.data() + text.size()) {
            fail("not a number: " + std::string(text));
        }
        return value;
    }
    bool boolean() {
        const std::string_view text = word();
        if (text != "0" && text != "1") {
            fail("not 0 or 1: " + std::string(text));
        }
        return text == "1";
    }
    // A finite real within [-limit, limit].
    double real(double limit) {
        // strtod needs a terminated string, which a view into the line is not, hence the copy.
        const std::string text(word());
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // strtod also accepts "nan" and "inf" and returns infinity on overflow, so a fully
        // consumed word still has to be finite.
        if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value)) {
            fail("not a number: " + text);
        }
        if (std::fabs(value) > limit) {
            fail("out of range: " + text);
        }
        return value;
    }

private:
    std::size_t number_;
    std::vector<std::string_view> words_;
    std::size_t next_ = 0;
};

// Reads the seven fields after "move" in the order replay_frame_line writes them. The three axes
// must lie within -1 to 1.
MovementIntent read_intent(LineReader& reader) {
    MovementIntent intent;
    intent.forward = reader.real(1.0);
    intent.strafe = reader.real(1.0);
    intent.turn = reader.real(1.0);
    intent.mouse_dx = reader.real(max_mouse_motion);
    intent.run = reader.boolean();
    intent.crouch = reader.boolean();
    intent.frozen = reader.boolean();
    return intent;
}

ShotHit read_shot(LineReader& reader) {
    ShotHit hit;
    const std::uint64_t enemy = reader.number();
    // Checked before the cast to 16 bits, which would quietly turn 65536 into enemy 0.
    if (enemy > 0xFFFF) {
        reader.fail("no such enemy: " + std::to_string(enemy));
    }
    hit.enemy = static_cast<std::uint16_t>(enemy);
    const std::uint64_t weapon = reader.number();
    if (weapon > last_weapon) {
        reader.fail("no such weapon: " + std::to_string(weapon));
    }
    hit.weapon = static_cast<int>(weapon);
    hit.angle = reader.real(max_shot_angle);
    return hit;
}

// One of the interfaces' requests; false for another word.
bool read_interface_request(LineReader& reader, std::string_view word, FrameInput& frame) {
    InteractionRequests& r = frame.interaction;
    if (word == "use") {
        r.use = true;
    } else if (word == "inventory") {
        r.inventory = true;
    } else if (word == "oxygen") {
        r.oxygen = true;
    } else if (word == "heal") {
        r.heal = true;
    } else if (word == "close") {
        r.close = true;
    } else if (word == "confirm") {
        r.confirm = true;
    } else if (word == "direction") {
        const std::uint64_t direction = reader.number();
        // Zero stands for no direction: the writer leaves the field out then, so a written one is
        // 1 to 4.
        if (direction < 1 || direction > 4) {
            reader.fail("no such direction: " + std::to_string(direction));
        }
        r.direction = static_cast<int>(direction);
    } else {
        return false;
    }
    return true;
}

// A field of version 4; false for another word.
bool read_story_field(LineReader& reader, std::string_view word, FrameInput& frame) {
    if (word == "key_pressed") {
        frame.key_pressed = true;
    } else if (word == "key_held") {
        frame.any_key_held = true;
    } else if (word == "unfocused") {
        // Focus is recorded by exception: the writer adds this word only when the keyboard lacks
        // focus, and a line without it leaves the field at its default.
        frame.keyboard_focus = false;
    } else if (word == "cinematic") {
        const std::uint64_t result = reader.number();
        // Failed serves as the upper bound of the enumeration, so a result numbered above it is
        // refused until this limit moves too.
        if (result > static_cast<std::uint64_t>(CinematicResult::Failed)) {
            reader.fail("no such cinematic result: " + std::to_string(result));
        }
        frame.cinematics.push_back(static_cast<CinematicResult>(result));
    } else {
        return false;
    }
    return true;
}

// Eight capitals and digits, as the code screen takes them.
std::string read_code(LineReader& reader) {
    const std::string_view code = reader.word();
    const bool valid =
        code.size() == code_length && std::all_of(code.begin(), code.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        });
    if (!valid) {
        reader.fail("not a code: " + std::string(code));
    }
    return std::string(code);
}

// A restart line holds no frame number. Its place in the text gives it: after three frame lines
// before_frame is 3, the index of the frame that follows.
Restart read_restart(LineReader& reader, std::size_t before_frame) {
    Restart restart;
    restart.before_frame = before_frame;
    restart.ms = reader.number();
    restart.ns = reader.number();
    const std::string_view kind = reader.word();
    if (kind == "code") {
        restart.code = read_code(reader);
    } else if (kind != "new") {
        reader.fail("expected \"new\" or \"code\"");
    }
    if (!reader.done()) {
        reader.fail("unknown field: " + std::string(reader.word()));
    }
    return restart;
}

// Four fixed fields come first, then tagged ones in any order until the line ends. Events, shots
// and cinematic results are appended, so repeats count and keep their order within each kind. A
// second "move" matches no branch and fails as an unknown field.
FrameInput read_frame(LineReader& reader, std::uint64_t version) {
    FrameInput frame;
    frame.ms = reader.number();
    frame.ns = reader.number();
    frame.fire.held = reader.boolean();
    frame.fire.pressed = reader.boolean();
    while (!reader.done()) {
        const std::string_view word = reader.word();
        if (word == "move" && !frame.movement) {
            frame.movement = read_intent(reader);
        } else if (word == floor_toggle_name) {
            frame.events.push_back(GameEvent::FloorAndCeilingToggled);
        } else if (word == focus_name && version >= shots_version) {
            frame.events.push_back(GameEvent::FocusChanged);
        } else if (word == shot_name && version >= shots_version) {
            // The version has to be tested before the call, because these readers already change
            // the frame when they know the word. In an older recording the same word ends up as an
            // unknown field.
            frame.shot_hits.push_back(read_shot(reader));
        } else if (version >= interfaces_version && read_interface_request(reader, word, frame)) {
            continue;
        } else if (version >= story_version && read_story_field(reader, word, frame)) {
            continue;
        } else {
            reader.fail("unknown field: " + std::string(word));
        }
    }
    return frame;
}

// Returns the recording's version; older versions read as they were written.
std::uint64_t read_header(Recording& recording, std::size_t number, std::string_view version_line,
                          std::string_view start_line) {
    LineReader version(number, version_line);
    version.expect(magic);
    const std::uint64_t found = version.number();
    if (found < 1 || found > replay_format_version) {
        version.fail("unsupported version");
    }
    // The header's second line gets its own reader, numbered one higher so that errors point at
    // the right line.
    LineReader start(number + 1, start_line);
    start.expect("start");
    recording.start_ms = start.number();
    recording.start_ns = start.number();
    start.expect("colored_lights");
    recording.colored_lights = start.boolean();
    if (found >= interfaces_version) {
        start.expect("ignore_locker_codes");
        recording.ignore_locker_codes = start.boolean();
    }
    // The code is optional even in version 4; without it recording.code stays empty.
    if (found >= story_version && !start.done()) {
        start.expect("code");
        recording.code = read_code(start);
    }
    if (!start.done()) {
        start.fail("unknown field: " + std::string(start.word()));
    }
    return found;
}

} // namespace

std::string exact_text(double value) {
    // The longest result is 24 characters, for example -1.7976931348623157e+308, so it fits with
    // its terminator. 0.1 becomes 0.10000000000000001.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string flag_text(bool value) {
    return value ? "1" : "0";
}

// A start at 5000 ms and 0 ns with the default options and no code gives "korvalen-replay 4", then
// "start 5000 0 colored_lights 1 ignore_locker_codes 0". The reader expects these names in exactly
// this order.
std::string replay_header_text(const Recording& recording) {
    return std::string(magic) + ' ' + std::to_string(replay_format_version) + "\nstart " +
           std::to_string(recording.start_ms) + ' ' + std::to_string(recording.start_ns) +
           " colored_lights " + flag_text(recording.colored_lights) + " ignore_locker_codes " +
           flag_text(recording.ignore_locker_codes) +
           (recording.code.empty() ? std::string() : " code " + recording.code) + '\n';
}

// before_frame is not written; the caller expresses it by where it puts the line. A new game needs
// the word "new", since read_restart requires a kind after the times.
std::string replay_restart_line(const Restart& restart) {
    return "restart " + std::to_string(restart.ms) + ' ' + std::to_string(restart.ns) +
           (restart.code.empty() ? std::string(" new") : " code " + restart.code) + '\n';
}

// Writes the times and the fire flags each time and the rest only when set, so a quiet frame stays
// short: "frame 5016 0 1 0" is a frame at 5016 ms with fire held but not newly pressed.
std::string replay_frame_line(const FrameInput& frame) {
    std::string line = "frame " + std::to_string(frame.ms) + ' ' + std::to_string(frame.ns) + ' ' +
                       flag_text(frame.fire.held) + ' ' + flag_text(frame.fire.pressed);
    if (frame.movement) {
        const MovementIntent& m = *frame.movement;
        line += " move " + exact_text(m.forward) + ' ' + exact_text(m.strafe) + ' ' +
                exact_text(m.turn) + ' ' + exact_text(m.mouse_dx) + ' ' + flag_text(m.run) + ' ' +
                flag_text(m.crouch) + ' ' + flag_text(m.frozen);
    }
    for (const GameEvent event : frame.events) {
        line += ' ';
        // Each event other than the floor toggle is written as "focus", so a further GameEvent
        // needs a word of its own here and in read_frame.
        line += event == GameEvent::FloorAndCeilingToggled ? floor_toggle_name : focus_name;
    }
    for (const ShotHit& hit : frame.shot_hits) {
        line += ' ';
        line += shot_name;
        line += ' ' + std::to_string(hit.enemy) + ' ' + std::to_string(hit.weapon) + ' ' +
                exact_text(hit.angle);
    }
    const InteractionRequests& r = frame.interaction;
    // The requests that are a bare word. Direction carries a number and is written separately
    // below.
    for (const auto& [set, name] : {std::pair{r.use, "use"}, std::pair{r.inventory, "inventory"},
                                    std::pair{r.oxygen, "oxygen"}, std::pair{r.heal, "heal"},
                                    std::pair{r.close, "close"}, std::pair{r.confirm, "confirm"}}) {
        if (set) {
            line += ' ';
            line += name;
        }
    }
    if (r.direction != 0) {
        line += " direction " + std::to_string(r.direction);
    }
    for (const auto& [set, name] :
         {std::pair{frame.key_pressed, "key_pressed"}, std::pair{frame.any_key_held, "key_held"},
          std::pair{!frame.keyboard_focus, "unfocused"}}) {
        if (set) {
            line += ' ';
            line += name;
        }
    }
    for (const CinematicResult result : frame.cinematics) {
        line += " cinematic " + std::to_string(static_cast<int>(result));
    }
    return line + '\n';
}

// last_ms runs from the start time through restarts and frames alike, so time may stand still but
// not go back from one line to the next. The first failure throws, and no partial recording is
// returned.
Recording parse_recording(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        // Steps over the newline. A text ending in one therefore yields no extra empty line.
        at = end + 1;
    }
    if (lines.size() < 2) {
        LineReader(lines.size() + 1, "").fail("missing header");
    }
    Recording recording;
    const std::uint64_t version = read_header(recording, 1, lines[0], lines[1]);
    std::uint64_t last_ms = recording.start_ms;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        LineReader reader(i + 1, lines[i]);
        // Blank lines are skipped but still counted, so later errors name the line as an editor
        // shows it.
        if (reader.done()) {
            continue;
        }
        const std::string_view kind = reader.word();
        if (kind == "restart" && version >= story_version) {
            Restart restart = read_restart(reader, recording.frames.size());
            if (restart.ms < last_ms) {
                reader.fail("time goes back");
            }
            // The test above has to come first: the times are unsigned, and going back would wrap
            // to a huge gap. A gap of exactly 86400000 ms still passes.
            if (restart.ms - last_ms > max_frame_gap_ms) {
                reader.fail("more than a day after the frame before");
            }
            last_ms = restart.ms;
            recording.restarts.push_back(std::move(restart));
            continue;
        }
        if (kind != "frame") {
            reader.fail("expected \"frame\"");
        }
        FrameInput frame = read_frame(reader, version);
        if (frame.ms < last_ms) {
            reader.fail("time goes back");
        }
        if (frame.ms - last_ms > max_frame_gap_ms) {
            reader.fail("more than a day after the frame before");
        }
        last_ms = frame.ms;
        recording.frames.push_back(std::move(frame));
    }
    return recording;
}

Recording load_recording(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // On some platforms a directory opens as a stream without an error, so it is ruled out
    // separately.
    if (!file || std::filesystem::is_directory(path)) {
        throw std::runtime_error("Cannot open " + path.string());
    }
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    return parse_recording(text);
}

} // namespace korvalen
