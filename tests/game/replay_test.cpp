#include "game/bomb.hpp"
#include "game/frame_step.hpp"
#include "game/game_loop.hpp"
#include "game/level_entry.hpp"
#include "game/replay.hpp"
#include "interaction/interaction_state.hpp"
#include "platform/core.hpp"
#include "platform/events.hpp"
#include "platform/renderer.hpp"
#include "platform/window.hpp"
#include "render/golden_file.hpp"
#include "support/installation.hpp"
#include "support/temp_dir.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

const fs::path replay_folder = fs::path(KORVALEN_SOURCE_DIR) / "tests/game/replays";

std::string read_text(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Level 1 of the generated installation, as start-up loads it.
void load_level1(GameSession& session) {
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_TRUE(initialize_world(session, shared_installation() / "GAME.LAB", out, err))
        << err.str();
}

std::string line_starting(const std::string& text, const std::string& start) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(start, 0) == 0) {
            return line;
        }
    }
    return {};
}

// Recorded walks on generated level 1 and the state they end in. After an intended change of
// the simulation, run with KORVALEN_UPDATE_GOLDEN=1: the dumps are rewritten; read the diff
// before committing it.
TEST(Replay, RecordedGamesEndInTheirStoredState) {
    struct Case {
        const char* name;
        const char* line;  // the dump line that shows what the recording is for
        const char* shows; // and what it shows
    };
    const Case cases[] = {
        // North from the start through the first door, which opens and lets the player into
        // the hub (sector 1).
        {"door_walk", "camera ", " sector=1"},
        // Into the display machine at (1150, 1700), whose 80-unit square holds the player at
        // y = 1620 while the walk slides west along it.
        {"object_push", "camera ", " y=1620 "},
        // Standing at the start while the alerted enemy comes through the doors and attacks
        // until the player is dead; the walk tried afterwards goes nowhere.
        {"chase_death", "player ", " health=0 "},
        // Standing at the start while the control room's patrol walks its beat: a shot of
        // weapon 0 takes one of its points on the way, and two of weapon 4 kill the hub's
        // guard (enemy 1), whose slot is empty again.
        {"patrol_shot", "enemy ffff 0001", " 0005 0008 "},
        // Standing at the start and firing weapon 0 at the alerted enemy as it comes through
        // the door: the shots kill it (enemy 4's slot is empty) for 25 rounds.
        {"shot_fight", "enemy ffff 0003", " 0005 0008 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSession session;
        load_level1(session);
        play_recording(session, load_recording(replay_folder / (std::string(c.name) + ".rec")));
        const std::string dump = end_state_dump(session);
        EXPECT_NE(line_starting(dump, c.line).find(c.shows), std::string::npos) << dump;
        const fs::path stored = replay_folder / (std::string(c.name) + ".dump");
        if (render_test::updating_golden()) {
            std::ofstream(stored, std::ios::binary) << dump;
            continue;
        }
        ASSERT_TRUE(fs::exists(stored))
            << stored << " is missing; run with KORVALEN_UPDATE_GOLDEN=1";
        EXPECT_EQ(dump, read_text(stored));
    }
}

// With the installation at hand the replay loads the death presentation as the game does, so
// the recorded death goes on into it: by the recording's end the game-over lines are typed and
// wait for a key.
TEST(Replay, ARecordedDeathGoesOnIntoTheDeathPresentation) {
    GameSession session;
    load_level1(session);
    play_recording(session, load_recording(replay_folder / "chase_death.rec"),
                   shared_installation() / "GAME.LAB");
    const std::string line = line_starting(end_state_dump(session), "death ");
    EXPECT_EQ(line.rfind("death kind=1 stage=9 ", 0), 0u) << line;
}

TEST(Replay, FramesReadBackExactly) {
    FrameInput frame;
    frame.ms = 86'400'005; // a day after the start, the longest a frame may follow another
    frame.ns = 18446744073709551615u;
    frame.movement = MovementIntent{1.0, -1.0, 0.5, 0.1 + 0.2, true, false, true};
    frame.fire = {true, false};
    frame.events = {GameEvent::FloorAndCeilingToggled, GameEvent::FocusChanged,
                    GameEvent::FloorAndCeilingToggled};
    frame.shot_hits = {{3, 4, 0.1 + 0.2}, {0, 0, -3.0}};
    frame.interaction = {true, true, true, true, true, 4, true};
    frame.key_pressed = true;
    frame.any_key_held = true;
    frame.keyboard_focus = false;
    frame.cinematics = {CinematicResult::Finished, CinematicResult::Failed};
    FrameInput still;
    still.ms = frame.ms;
    still.ns = 8;
    Recording recording;
    recording.start_ms = 5;
    recording.start_ns = 6;
    recording.colored_lights = false;
    recording.ignore_locker_codes = true;
    recording.code = "K2V7RQ4M";
    const Restart restart{1, frame.ms, 9, "B8TN3WXE"};
    const std::string text = replay_header_text(recording) + replay_frame_line(frame) + "\n" +
                             replay_restart_line(restart) + replay_frame_line(still);
    const Recording read = parse_recording(text);
    EXPECT_EQ(read.code, "K2V7RQ4M");
    ASSERT_EQ(read.restarts.size(), 1u);
    EXPECT_EQ(read.restarts[0], restart);
    EXPECT_EQ(read.start_ms, 5u);
    EXPECT_EQ(read.start_ns, 6u);
    EXPECT_FALSE(read.colored_lights);
    EXPECT_TRUE(read.ignore_locker_codes);
    ASSERT_EQ(read.frames.size(), 2u) << "a blank line is no frame";
    const FrameInput& back = read.frames[0];
    EXPECT_EQ(back.ms, frame.ms);
    EXPECT_EQ(back.ns, frame.ns);
    ASSERT_TRUE(back.movement);
    EXPECT_EQ(back.movement->mouse_dx, 0.1 + 0.2); // not 0.3
    EXPECT_EQ(back.movement->strafe, -1.0);
    EXPECT_TRUE(back.movement->run && back.movement->frozen && !back.movement->crouch);
    EXPECT_EQ(back.fire, frame.fire);
    EXPECT_EQ(back.events, frame.events);
    EXPECT_EQ(back.shot_hits, frame.shot_hits);
    EXPECT_EQ(back.interaction, frame.interaction);
    EXPECT_TRUE(back.key_pressed && back.any_key_held && !back.keyboard_focus);
    EXPECT_EQ(back.cinematics, frame.cinematics);
    EXPECT_FALSE(read.frames[1].interaction.any());
    EXPECT_TRUE(read.frames[1].keyboard_focus);
    EXPECT_FALSE(read.frames[1].movement);
    EXPECT_TRUE(read.frames[1].events.empty());
}

TEST(Replay, TextThatIsNoRecordingIsRefusedWithItsLine) {
    const std::string head = "korvalen-replay 1\nstart 1 2 colored_lights 1\n";
    const std::string head2 = "korvalen-replay 2\nstart 1 2 colored_lights 1\n";
    const std::string head3 =
        "korvalen-replay 3\nstart 1 2 colored_lights 1 ignore_locker_codes 0\n";
    const std::string head4 =
        "korvalen-replay 4\nstart 1 2 colored_lights 1 ignore_locker_codes 0\n";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "Replay line 1: missing header"},
        {"korvalen-replay 5\nstart 1 2 colored_lights 1\n", "Replay line 1: unsupported version"},
        {"korvalen-replay 4\nstart 1 2 colored_lights 1 ignore_locker_codes 0 code k2v7rq4m\n",
         "Replay line 2: not a code: k2v7rq4m"},
        {"korvalen-replay 4\nstart 1 2 colored_lights 1 ignore_locker_codes 0 seed 4\n",
         "Replay line 2: expected \"code\""},
        {head3 + "restart 1 2 new\n", "Replay line 3: expected \"frame\""},
        {head4 + "restart 1 2 old\n", "Replay line 3: expected \"new\" or \"code\""},
        {head4 + "frame 5 2 0 0\nrestart 4 2 new\n", "Replay line 4: time goes back"},
        {head4 + "frame 1 2 0 0 cinematic 4\n", "Replay line 3: no such cinematic result: 4"},
        {head3 + "frame 1 2 0 0 cinematic 0\n", "Replay line 3: unknown field: cinematic"},
        {"korvalen-replay 3\nstart 1 2 colored_lights 1\n", "Replay line 2: too few fields"},
        {head3 + "frame 1 2 0 0 direction 5\n", "Replay line 3: no such direction: 5"},
        {head2 + "frame 1 2 0 0 use\n", "Replay line 3: unknown field: use"},
        {"korvalen-replay 0\nstart 1 2 colored_lights 1\n", "Replay line 1: unsupported version"},
        {head + "frame 1 2 0 0 focus\n", "Replay line 3: unknown field: focus"},
        {head2 + "frame 1 2 0 0 shot 1 6 0\n", "Replay line 3: no such weapon: 6"},
        {head2 + "frame 1 2 0 0 shot 65536 0 0\n", "Replay line 3: no such enemy: 65536"},
        {head2 + "frame 1 2 0 0 shot 1 0 inf\n", "Replay line 3: not a number: inf"},
        {head2 + "frame 1 2 0 0 shot 1 0\n", "Replay line 3: too few fields"},
        {"replay 1\nstart 1 2 colored_lights 1\n", "Replay line 1: expected \"korvalen-replay\""},
        {"korvalen-replay 1\nstart 1 colored_lights 1\n",
         "Replay line 2: not a number: colored_lights"},
        {head + "frame 1 2 0\n", "Replay line 3: too few fields"},
        {head + "frame 1 2 0 2\n", "Replay line 3: not 0 or 1: 2"},
        {head + "frame -1 2 0 0\n", "Replay line 3: not a number: -1"},
        {head + "frame 1 2 0 0 move 1 0 0 x 0 0 0\n", "Replay line 3: not a number: x"},
        {head + "frame 1 2 0 0 move 1 0 0 0 0 0\n", "Replay line 3: too few fields"},
        {head + "frame 1 2 0 0 jump\n", "Replay line 3: unknown field: jump"},
        {head + "frame 1 2 0 0 move nan 0 0 0 0 0 0\n", "Replay line 3: not a number: nan"},
        {head + "frame 1 2 0 0 move 0 0 2 0 0 0 0\n", "Replay line 3: out of range: 2"},
        {head + "frame 1 2 0 0 move 0 0 0 1e300 0 0 0\n", "Replay line 3: out of range: 1e300"},
        {head + "frame 5 2 0 0\nframe 4 3 0 0\n", "Replay line 4: time goes back"},
        {"korvalen-replay 1\nstart 9 2 colored_lights 1\nframe 8 2 0 0\n",
         "Replay line 3: time goes back"},
        {head + "frame 86400002 2 0 0\n", "Replay line 3: more than a day after the frame before"},
        {head + "\n\nstep 1 2 0 0\n", "Replay line 5: expected \"frame\""},
    };
    for (const auto& c : cases) {
        std::string message = "(accepted)";
        try {
            parse_recording(c.text);
        } catch (const std::runtime_error& error) {
            message = error.what();
        }
        EXPECT_EQ(message, c.message) << c.text;
    }
    TempDir dir;
    EXPECT_THROW(load_recording(dir.path()), std::runtime_error) << "a folder";
}

// The order of the frame's steps, frame by frame: what is simulated, what moves, what waits.
TEST(FrameStep, PausesDoorsAndMovementFollowTheirOrder) {
    GameSession session;
    load_level1(session);
    const std::uint64_t start_ms = 5000;
    start_play(session, start_ms, start_ms * 1'000'000);
    // A door that is opening, to see when the doors move.
    session.level_file->level.connection_states[1] = connection_opening_bit;
    const MovementIntent forward{1.0, 0.0, 0.0, 0.0, false, false, false};
    struct Frame {
        const char* name;
        std::uint64_t ms;
        bool screen_up;
        bool active;
        bool door_moves;
        double moved; // units, at 300 per second
    };
    const Frame frames[] = {
        {"first frame after the start", 5016, false, false, false, 4.8},
        {"playing", 5032, false, true, true, 4.8},
        {"playing, 50 ms", 5082, false, true, true, 15.0},
        {"a screen is up", 5182, true, false, false, 0.0},
        {"first frame after the screen", 5198, false, false, false, 4.8},
        {"playing again", 5214, false, true, true, 4.8},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.name);
        if (f.screen_up) {
            session.modal = ModalScreen{};
        }
        const std::uint16_t door_before = session.level_file->level.connection_states[1];
        FrameInput input;
        input.ms = f.ms;
        input.ns = f.ms * 1'000'000;
        input.movement = forward;
        const FrameReport report = step_frame(session, input);
        session.modal.reset();
        EXPECT_EQ(report.active, f.active);
        EXPECT_EQ(report.ticks != 0, f.active);
        EXPECT_EQ(session.level_file->level.connection_states[1] != door_before, f.door_moves);
        EXPECT_NEAR(report.moved, f.moved, 1e-9);
        EXPECT_EQ(session.mover.clock().ticks, 1) << "the clock restarts after every frame";
    }
}

// The host loop records the frames it plays; replaying them gives the state the loop ended in.
TEST(Replay, AGamePlayedByTheHostLoopReplaysToTheSameState) {
    TempDir dir;
    const fs::path recording = dir.path() / "game.rec";
    ASSERT_EQ(setenv("KORVALEN_RECORD", recording.c_str(), 1), 0);
    ASSERT_TRUE(platform::init(platform::Subsystem::Video)) << platform::get_error();
    std::string played;
    double start_y = 0.0;
    {
        platform::Window window =
            platform::Window::create("replay", 320, 200, platform::WindowFlags::None);
        ASSERT_TRUE(window) << platform::get_error();
        platform::Renderer renderer = platform::Renderer::create(window, "software");
        ASSERT_TRUE(renderer) << platform::get_error();
        GameSession session;
        load_level1(session);
        start_y = session.camera.y;
        UserSettings settings;
        int exit_code = 0;
        // The player: focus, walk forward with a look to the side, press F, close the window.
        const std::uint32_t id = window.id();
        std::thread player([id] {
            const auto push = [id](platform::EventType type,
                                   std::function<void(platform::Event&)> fill = {}) {
                platform::Event event;
                event.type = type;
                event.window_id = id;
                if (fill) {
                    fill(event);
                }
                platform::push_event(event);
            };
            const auto key = [](platform::Scancode scancode, bool down) {
                return [scancode, down](platform::Event& e) {
                    e.key.scancode = scancode;
                    e.key.down = down;
                };
            };
            using namespace std::chrono_literals;
            push(platform::EventType::WindowFocusGained);
            std::this_thread::sleep_for(200ms);
            push(platform::EventType::KeyDown, key(platform::Scancode::W, true));
            std::this_thread::sleep_for(400ms);
            push(platform::EventType::MouseMotion, [](platform::Event& e) { e.motion.xrel = 40; });
            push(platform::EventType::KeyDown, key(platform::Scancode::F, true));
            std::this_thread::sleep_for(300ms);
            push(platform::EventType::KeyUp, key(platform::Scancode::W, false));
            std::this_thread::sleep_for(100ms);
            push(platform::EventType::WindowCloseRequested);
        });
        run_game_loop(session, window, renderer, shared_installation() / "GAME.LAB",
                      shared_installation() / "DATA", settings, dir.path() / "settings.ini",
                      exit_code);
        player.join();
        EXPECT_EQ(exit_code, 0);
        played = end_state_dump(session);
        EXPECT_GT(session.camera.y, start_y + 10.0) << "the walk moved the player";
    }
    platform::quit();
    unsetenv("KORVALEN_RECORD");

    ASSERT_TRUE(fs::exists(recording));
    const std::string text = read_text(recording);
    EXPECT_NE(text.find(" floor_and_ceiling"), std::string::npos) << text;
    GameSession replayed;
    load_level1(replayed);
    play_recording(replayed, parse_recording(text));
    EXPECT_EQ(end_state_dump(replayed), played);
}

// A player made of code: starts from a continuation code, walks, uses walls and the
// inventory, rides lifts, and records every frame as the game would.
class CodePlayer {
public:
    explicit CodePlayer(const char* code, bool ignore_locker_codes = false) {
        recording.ignore_locker_codes = ignore_locker_codes;
        recording.start_ms = 1000;
        recording.start_ns = 1'000'000'000;
        recording.code = code;
        load_level1(session);
        begin_playback(session, recording, lab);
    }

    void frame(FrameInput input = {}) {
        ms += 16;
        input.ms = ms;
        input.ns = ms * 1'000'000;
        recording.frames.push_back(input);
        ASSERT_TRUE(play_frame(session, input, lab));
        if (after_frame) {
            after_frame();
        }
    }

    // Walks straight (without turning) to `target`.
    void walk_to(Vec2 target) {
        for (int i = 0; i < 600 && distance(target) > 4.0; ++i) {
            const double c = std::cos(session.camera.angle);
            const double s = std::sin(session.camera.angle);
            const double wx = (target.x - session.camera.x) / distance(target);
            const double wy = (target.y - session.camera.y) / distance(target);
            // Forward and sideways parts of the way, as the walk composes them.
            FrameInput input = walking(c * wx + s * wy, s * wx - c * wy);
            // The trigger held all the way: what comes at the player from ahead is shot.
            input.fire = {firing, firing && i % 8 == 0};
            frame(input);
        }
        ASSERT_LE(distance(target), 4.0)
            << "stuck at " << session.camera.x << ',' << session.camera.y << "\n"
            << end_state_dump(session);
        frame(walking(0.0, 0.0));
    }

    // Turns towards `target` and walks there: doors open for a player walking into them face
    // on.
    void go_to(Vec2 target) {
        turn_to(std::atan2(target.y - session.camera.y, target.x - session.camera.x));
        walk_to(target);
    }

    // Walks from sector to sector along the enemies' lanes, which the level keeps clear of
    // objects: to the room's crossing, then through the door on the route, and on.
    void travel_to(std::uint16_t target) {
        ASSERT_TRUE(session.camera.has_sector);
        std::uint16_t at = static_cast<std::uint16_t>(session.camera.sector);
        go_to(crossing(at));
        for (const std::uint16_t next : path(at, target)) {
            go_to(route_point(at, next));
            go_to(crossing(next));
            ASSERT_EQ(session.camera.sector, next) << "the door to sector " << next << " held";
            at = next;
        }
    }

    // The nearest interactive wall of this kind (and content, when given).
    const InteractiveWall* nearest(WallKind kind, std::optional<std::uint16_t> content = {}) const {
        const InteractiveWall* found = nullptr;
        for (const InteractiveWall& wall : session.interactive_walls) {
            if (wall.kind == kind && (!content || wall.content == *content) &&
                (!found || distance(middle(wall)) < distance(middle(*found)))) {
                found = &wall;
            }
        }
        return found;
    }

    // Walks to 60 units in front of the wall, then turns to face it.
    void step_up_to(const InteractiveWall& wall) {
        const double dx = wall.x2 - wall.x1;
        const double dy = wall.y2 - wall.y1;
        const double length = std::hypot(dx, dy);
        walk_to({middle(wall).x + 60 * dy / length, middle(wall).y - 60 * dx / length});
        turn_to(std::atan2(dx, -dy));
    }

    void turn_to(double angle) {
        for (int i = 0; i < 400; ++i) {
            const double diff = std::remainder(angle - session.camera.angle, 2 * std::acos(-1.0));
            if (std::abs(diff) < 0.01) {
                return;
            }
            FrameInput input;
            input.movement = MovementIntent{
                0.0, 0.0, std::clamp(diff * 8.0, -1.0, 1.0), 0.0, false, false, false};
            frame(input);
        }
        FAIL() << "the turn to " << angle << " never ended at " << session.camera.angle;
    }

    // Uses the reader in front with the first card and rides to the destination in slot `stop`.
    void ride_to(int stop) {
        const std::uint32_t level = session.level_file->level.index;
        frame(interface({.use = true}));
        ASSERT_TRUE(session.interaction.open);
        settle();
        frame(interface({.confirm = true}));
        settle();
        ASSERT_EQ(session.interaction.mode, InteractionMode::ElevatorChoice);
        for (int i = 0; i < stop; ++i) {
            frame(interface({.direction = 3}));
        }
        frame(interface({.confirm = true}));
        settle();
        ASSERT_NE(session.level_file->level.index, level) << "the lift went elsewhere";
    }

    // Takes what the compartment in front holds.
    void take_from_compartment() {
        frame(interface({.use = true}));
        ASSERT_TRUE(session.interaction.open);
        settle();
        frame(interface({.confirm = true}));
        settle();
    }

    // Drops the mine through the inventory, whose fifth row holds it.
    void drop_mine() {
        frame(interface({.inventory = true}));
        ASSERT_TRUE(session.interaction.open);
        for (int i = 0; i < 4; ++i) {
            frame(interface({.direction = 4}));
        }
        frame(interface({.confirm = true}));
        frame(interface({.confirm = true}));
        frame(interface({.close = true})); // the inventory key closes it as a close
        ASSERT_FALSE(session.interaction.open);
    }

    void wait(int frames) {
        for (int i = 0; i < frames; ++i) {
            frame();
        }
    }

    std::string recording_text() const {
        std::string text = replay_header_text(recording);
        for (const FrameInput& frame : recording.frames) {
            text += replay_frame_line(frame);
        }
        return text;
    }

    // With KORVALEN_KEEP_RECORDINGS=FOLDER, the game played is kept there as `name`.rec, to be
    // watched in the game with KORVALEN_PLAYBACK.
    void keep(const std::string& name) const {
        if (const char* folder = std::getenv("KORVALEN_KEEP_RECORDINGS")) {
            std::ofstream(fs::path(folder) / (name + ".rec"), std::ios::binary) << recording_text();
        }
    }

    // The recording read back and played from the start.
    std::string replayed_dump() const {
        keep(::testing::UnitTest::GetInstance()->current_test_info()->name());
        const std::string text = recording_text();
        GameSession replayed;
        load_level1(replayed);
        play_recording(replayed, parse_recording(text), lab);
        return end_state_dump(replayed);
    }

    const Level& level() const { return session.level_file->level; }

    // Where the sector's two halves meet: every lane of the room passes there.
    Vec2 crossing(std::uint16_t sector) const {
        const Sector& s = level().sectors[sector];
        const PolygonRoute& route = s.polygons.at(0).routes.at(0);
        return {static_cast<double>(s.origin_x + route.x),
                static_cast<double>(s.origin_y + route.y)};
    }

    Vec2 route_point(std::uint16_t from, std::uint16_t to) const {
        for (const SectorRoute& route : level().sectors[from].routes) {
            if (route.next == to) {
                return {static_cast<double>(route.x), static_cast<double>(route.y)};
            }
        }
        ADD_FAILURE() << "no route from sector " << from << " to " << to;
        return {};
    }

    // The sectors after `from` on a shortest way to `to`.
    std::vector<std::uint16_t> path(std::uint16_t from, std::uint16_t to) const {
        std::vector<int> previous(level().sectors.size(), -1);
        std::vector<std::uint16_t> queue{from};
        previous[from] = from;
        for (std::size_t i = 0; i < queue.size(); ++i) {
            for (const SectorRoute& route : level().sectors[queue[i]].routes) {
                const bool shut = std::find(avoided.begin(), avoided.end(),
                                            std::pair{queue[i], route.next}) != avoided.end();
                if (!shut && route.next < previous.size() && previous[route.next] < 0) {
                    previous[route.next] = queue[i];
                    queue.push_back(route.next);
                }
            }
        }
        std::vector<std::uint16_t> way;
        for (int s = to; s != from && s >= 0; s = previous[static_cast<std::size_t>(s)]) {
            way.insert(way.begin(), static_cast<std::uint16_t>(s));
        }
        return way;
    }

    double distance(Vec2 to) const {
        return std::hypot(to.x - session.camera.x, to.y - session.camera.y);
    }
    static Vec2 middle(const InteractiveWall& wall) {
        return {(wall.x1 + wall.x2) / 2, (wall.y1 + wall.y2) / 2};
    }

    // Walks into the door towards `point` until `done`, for doors that start something.
    void walk_into_door(Vec2 point, const std::function<bool()>& done,
                        std::vector<CinematicResult> results = {}) {
        turn_to(std::atan2(point.y - session.camera.y, point.x - session.camera.x));
        for (int i = 0; i < 600 && !done(); ++i) {
            FrameInput input = walking(1.0, 0.0);
            input.cinematics = results;
            frame(input);
        }
        ASSERT_TRUE(done()) << end_state_dump(session);
    }

    // Opens the security panel in front and turns its security off with the held card in
    // `slot`.
    void turn_security_off(int slot) {
        frame(interface({.use = true}));
        ASSERT_TRUE(session.interaction.open);
        settle();
        for (int i = 0; i < slot; ++i) {
            frame(interface({.direction = 4}));
        }
        frame(interface({.confirm = true}));
        settle();
        frame(interface({.close = true}));
        settle();
        ASSERT_FALSE(session.interaction.open) << end_state_dump(session);
    }

    Recording recording;
    GameSession session;
    bool firing = false;
    std::function<void()> after_frame; // looks at the session after every frame
    std::vector<std::pair<std::uint16_t, std::uint16_t>> avoided; // doors the travels keep shut

private:
    static FrameInput walking(double forward, double strafe) {
        FrameInput input;
        input.movement = MovementIntent{forward, strafe, 0.0, 0.0, false, false, false};
        return input;
    }
    static FrameInput interface(const InteractionRequests& requests) {
        FrameInput input;
        input.interaction = requests;
        return input;
    }
    void settle() {
        for (int i = 0; i < 400 && session.interaction.open && session.interaction.step != 0; ++i) {
            frame();
        }
    }

    fs::path lab = shared_installation() / "GAME.LAB";
    std::uint64_t ms = 1000;
};

TEST(Replay, ALiftRideThereAndBackFindsTheLevelAsItWasLeft) {
    CodePlayer rider("K2V7RQ4M"); // level 2, sector 0, beside the lift
    ASSERT_EQ(rider.session.level_file->level.index, 1u);
    const InteractiveWall* reader = rider.nearest(WallKind::ElevatorReader);
    ASSERT_NE(reader, nullptr);
    rider.step_up_to(*reader);
    const std::vector<EnemyRecord> left_with = rider.session.enemies->enemies;
    rider.ride_to(2); // level 1's lift cabin
    ASSERT_EQ(rider.session.level_file->level.index, 0u);
    EXPECT_EQ(rider.session.camera.sector, 9u);
    reader = rider.nearest(WallKind::ElevatorReader);
    ASSERT_NE(reader, nullptr);
    rider.step_up_to(*reader);
    rider.ride_to(1); // back to level 2
    ASSERT_EQ(rider.session.level_file->level.index, 1u);
    EXPECT_EQ(rider.session.enemies->enemies, left_with)
        << "level 2's enemies wait where they were while the player is away";
    EXPECT_EQ(rider.replayed_dump(), end_state_dump(rider.session));
}

// From level 8's code to the room next to the generator's, where a compartment holds the mine;
// then into the generator's room, the mine dropped beside the machine, and back to wait. The
// blast destroys the generator; the recording replays to the same end.
TEST(Replay, AMineDroppedBesideTheGeneratorDestroysIt) {
    CodePlayer player("T6GW2FNB", true); // the option that opens compartments without codes
    GameSession& session = player.session;
    player.firing = true;
    const std::uint32_t level = session.level_file->level.index;
    ASSERT_EQ(player.level().generator_sectors.size(), 1u);
    const std::uint16_t generator = player.level().generator_sectors[0];
    const InteractiveWall* mine = player.nearest(WallKind::Compartment, 0x6064);
    ASSERT_NE(mine, nullptr);
    const auto mine_room = static_cast<std::uint16_t>(mine->sector);
    player.travel_to(mine_room);
    player.step_up_to(*mine);
    player.take_from_compartment();
    ASSERT_EQ(session.player.mine, 100) << end_state_dump(session);

    player.travel_to(generator);
    const Sector& room = player.level().sectors[generator];
    const Point16 at = room.vertices[room.entities.at(0).vertex];
    const Vec2 machine{static_cast<double>(room.origin_x + at.x),
                       static_cast<double>(room.origin_y + at.y)};
    // Up to the machine's side from the crossing, short of its solid square.
    const Vec2 from = player.crossing(generator);
    const double gap = player.distance(machine);
    player.go_to({machine.x + (from.x - machine.x) * 130 / gap,
                  machine.y + (from.y - machine.y) * 130 / gap});
    player.drop_mine();
    ASSERT_EQ(session.bomb.phase, BombPhase::Counting);

    player.travel_to(mine_room);
    player.wait(600); // the countdown, the blast and its fade
    EXPECT_EQ(session.bomb.phase, BombPhase::Idle);
    EXPECT_EQ(session.destroyed_generators[level], std::vector<std::uint16_t>{generator});
    EXPECT_EQ(player.replayed_dump(), end_state_dump(session));
}

// From level 22's code: the boarding card from its compartment, the sixteen securities turned
// off with it, the call watched through its door, then the shuttle's door, through which the
// player leaves for level 23. The recording replays to the same end.
TEST(Replay, LevelTwentyTwoThroughTheCallAndTheShuttleToLevelTwentyThree) {
    CodePlayer player("N3HF7KZQ", true); // the option that opens compartments without codes
    GameSession& session = player.session;
    player.firing = true;
    ASSERT_EQ(session.level_file->level.index, 21u);
    // The story doors lead off sectors 16 and 38; the travels keep out of them.
    player.avoided = {{16, 17}, {17, 16}, {38, 39}, {39, 38}};

    const InteractiveWall* card = player.nearest(WallKind::Compartment, 0x5005);
    ASSERT_NE(card, nullptr);
    player.travel_to(static_cast<std::uint16_t>(card->sector));
    player.step_up_to(*card);
    player.take_from_compartment();
    const auto& cards = session.player.cards;
    const auto held = std::find(cards.begin(), cards.end(), 0x2005);
    ASSERT_NE(held, cards.end()) << end_state_dump(session);
    const int slot = static_cast<int>(held - cards.begin()); // no slot before it is empty

    for (int n = 1; n <= 16; ++n) {
        SCOPED_TRACE(n);
        const InteractiveWall* panel =
            player.nearest(WallKind::SecurityPanel, static_cast<std::uint16_t>(0x0500 | n));
        ASSERT_NE(panel, nullptr);
        player.travel_to(static_cast<std::uint16_t>(panel->sector));
        player.step_up_to(*panel);
        player.turn_security_off(slot);
        ASSERT_EQ(session.interaction.security_off_count, n) << end_state_dump(session);
    }
    EXPECT_TRUE(session.interaction.all_security_off);

    // The call: afterwards the player stands in sector 16 at (500, 300).
    player.travel_to(16);
    const Sector& watch = player.level().sectors[16];
    const Vec2 put_back{watch.origin_x + 500.0, watch.origin_y + 300.0};
    player.walk_into_door(player.route_point(16, 17),
                          [&] { return player.distance(put_back) < 1.0; });
    EXPECT_TRUE(session.interaction.all_security_off) << "the call kept the securities off";

    // The shuttle: boarding and flight, both finished, land the player on level 23.
    player.travel_to(38);
    player.walk_into_door(player.route_point(38, 39),
                          [&] { return session.level_file->level.index == 22u; },
                          {CinematicResult::Finished, CinematicResult::Finished});
    // Only the frame the shuttle left on played them.
    const std::size_t left_on = player.recording.frames.size() - 1;
    for (std::size_t i = 0; i < left_on; ++i) {
        player.recording.frames[i].cinematics.clear();
    }
    EXPECT_EQ(session.camera.sector, 1u);
    EXPECT_EQ(session.interaction.security_off_count, 16) << "the flight kept them too";
    EXPECT_EQ(player.replayed_dump(), end_state_dump(session));
}

// From level 13's code, a level of the leaping bank: the bot walks every room with the trigger
// held. The leapers rise off the floor as they come and lunge; the recording replays to the same
// end.
TEST(Replay, LeapersRiseOffTheFloorAsTheyCome) {
    CodePlayer player("C4LV8PTZ", true);
    GameSession& session = player.session;
    player.firing = true;
    ASSERT_EQ(session.level_file->level.index, 12u);
    ASSERT_EQ(session.level_file->level.mons_bank, 5);
    int highest = 0;
    std::set<int> phases;
    player.after_frame = [&] {
        for (const EnemyRecord& enemy : session.enemies->enemies) {
            if (enemy.hit_points != 0xFFFF) {
                highest = std::max(highest, enemy.lift & 0xFF);
                phases.insert(static_cast<std::int16_t>(enemy.phase));
            }
        }
    };
    for (std::uint16_t sector = 0; sector < player.level().sectors.size(); ++sector) {
        player.travel_to(sector);
    }
    player.wait(200);
    EXPECT_GT(highest, 0) << "no leaper left the floor";
    EXPECT_GT(phases.size(), 32u) << "the leap phases never left the idle cycle";
    EXPECT_EQ(player.replayed_dump(), end_state_dump(session));
}

} // namespace
} // namespace korvalen
