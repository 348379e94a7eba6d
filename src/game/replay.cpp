#include "game/replay.hpp"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace korvalen {
namespace {

constexpr std::string_view magic = "korvalen-replay";
constexpr std::string_view floor_toggle_name = "floor_and_ceiling";

// Doubles are written so that they read back to the same value.
std::string exact(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string flag(bool value) {
    return value ? "1" : "0";
}

std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(' ', at);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(line.find(' ', start), line.size());
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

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
    double real() {
        const std::string text(word());
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        if (text.empty() || end != text.c_str() + text.size()) {
            fail("not a number: " + text);
        }
        return value;
    }

private:
    std::size_t number_;
    std::vector<std::string_view> words_;
    std::size_t next_ = 0;
};

MovementIntent read_intent(LineReader& reader) {
    MovementIntent intent;
    intent.forward = reader.real();
    intent.strafe = reader.real();
    intent.turn = reader.real();
    intent.mouse_dx = reader.real();
    intent.run = reader.boolean();
    intent.crouch = reader.boolean();
    intent.frozen = reader.boolean();
    return intent;
}

FrameInput read_frame(LineReader& reader) {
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
        } else {
            reader.fail("unknown field: " + std::string(word));
        }
    }
    return frame;
}

void read_header(Recording& recording, std::size_t number, std::string_view version_line,
                 std::string_view start_line) {
    LineReader version(number, version_line);
    version.expect(magic);
    if (version.number() != replay_format_version) {
        version.fail("unsupported version");
    }
    LineReader start(number + 1, start_line);
    start.expect("start");
    recording.start_ms = start.number();
    recording.start_ns = start.number();
    start.expect("colored_lights");
    recording.colored_lights = start.boolean();
}

std::string hex_words(std::span<const std::uint16_t> words) {
    std::string text;
    char word[8];
    for (const std::uint16_t value : words) {
        std::snprintf(word, sizeof word, " %04x", value);
        text += word;
    }
    return text;
}

void dump_camera(const Camera& camera, bool valid, std::ostream& out) {
    out << "camera valid=" << flag(valid) << " x=" << exact(camera.x) << " y=" << exact(camera.y)
        << " angle=" << exact(camera.angle) << " eye=" << exact(camera.eye_height)
        << " tick_time=" << exact(camera.tick_time) << " speed=" << exact(camera.speed)
        << " bob=" << camera.bob_phase
        << " sector=" << (camera.has_sector ? std::to_string(camera.sector) : std::string("none"))
        << '\n';
}

void dump_objects(const GameSession& session, std::ostream& out) {
    const ObjectClocks& clocks = session.object_clocks;
    out << "walls clock=" << exact(session.wall_clock.seconds) << '\n';
    out << "object_clocks tick=" << clocks.tick << " fast=" << exact(clocks.fast_accumulator)
        << " drop=" << exact(clocks.drop_accumulator) << '\n';
    if (!session.objects) {
        out << "objects none\n";
        return;
    }
    out << "objects " << session.objects->instances.size() << ':';
    for (const SceneSprite& sprite : session.objects->instances) {
        out << ' ' << sprite.image << '@' << exact(sprite.z);
    }
    out << '\n';
}

void dump_enemies(const GameSession& session, std::ostream& out) {
    if (!session.enemies) {
        out << "enemies none\n";
        return;
    }
    out << "enemies " << session.enemies->enemies.size() << '\n';
    for (const EnemyRecord& enemy : session.enemies->enemies) {
        const EnemyWords words = enemy_to_words(enemy);
        out << "enemy" << hex_words(words) << '\n';
    }
}

} // namespace

std::string replay_header_text(const Recording& recording) {
    return std::string(magic) + ' ' + std::to_string(replay_format_version) + "\nstart " +
           std::to_string(recording.start_ms) + ' ' + std::to_string(recording.start_ns) +
           " colored_lights " + flag(recording.colored_lights) + '\n';
}

std::string replay_frame_line(const FrameInput& frame) {
    std::string line = "frame " + std::to_string(frame.ms) + ' ' + std::to_string(frame.ns) + ' ' +
                       flag(frame.fire.held) + ' ' + flag(frame.fire.pressed);
    if (frame.movement) {
        const MovementIntent& m = *frame.movement;
        line += " move " + exact(m.forward) + ' ' + exact(m.strafe) + ' ' + exact(m.turn) + ' ' +
                exact(m.mouse_dx) + ' ' + flag(m.run) + ' ' + flag(m.crouch) + ' ' + flag(m.frozen);
    }
    for (const GameEvent event : frame.events) {
        if (event == GameEvent::FloorAndCeilingToggled) {
            line += ' ';
            line += floor_toggle_name;
        }
    }
    return line + '\n';
}

Recording parse_recording(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (lines.size() < 2) {
        LineReader(lines.size() + 1, "").fail("missing header");
    }
    Recording recording;
    read_header(recording, 1, lines[0], lines[1]);
    for (std::size_t i = 2; i < lines.size(); ++i) {
        LineReader reader(i + 1, lines[i]);
        if (reader.done()) {
            continue;
        }
        reader.expect("frame");
        recording.frames.push_back(read_frame(reader));
    }
    return recording;
}

Recording load_recording(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file || std::filesystem::is_directory(path)) {
        throw std::runtime_error("Cannot open " + path.string());
    }
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    return parse_recording(text);
}

void play_recording(GameSession& session, const Recording& recording) {
    session.colored_lights = recording.colored_lights;
    start_play(session, recording.start_ms, recording.start_ns);
    for (const FrameInput& frame : recording.frames) {
        step_frame(session, frame);
    }
}

std::string end_state_dump(const GameSession& session) {
    std::ostringstream out;
    dump_camera(session.camera, session.camera_valid, out);
    const GameClock& clock = session.mover.clock();
    out << "clock ticks=" << clock.ticks << " remainder=" << clock.remainder
        << " paused=" << flag(clock.paused) << " active=" << flag(session.mover.active()) << '\n';
    if (session.level_file) {
        const std::vector<std::uint16_t>& states = session.level_file->level.connection_states;
        out << "connections " << states.size() << ':' << hex_words(states) << '\n';
    }
    out << "collision solid=" << session.mover.solid_segments().size()
        << " door_faces=" << session.mover.door_faces().size() << '\n';
    out << "light_tint " << session.light_tint.percent << ' ' << session.light_tint.red << ' '
        << session.light_tint.green << ' ' << session.light_tint.blue << '\n';
    dump_objects(session, out);
    dump_enemies(session, out);
    return out.str();
}

} // namespace korvalen
