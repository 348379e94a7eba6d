/*
 * Runs the whole port menu on a test window: events are queued, run_port_menu plays them through,
 * and its result is checked along with the settings, log lines, renderer state or pixels. Most
 * runs queue everything beforehand, so a list has to contain whatever ends the menu. Where time
 * matters, a fake clock replaces the real one and can push events itself at a chosen reading. The
 * last tests compare a run's final picture with a frame drawn directly from the same seed and
 * animation time.
 */
#include "frontend/menu_fixture.hpp"
#include "frontend/menu_frame.hpp"
#include "frontend/port_menu.hpp"
#include "platform/controller.hpp"
#include "platform/virtual_controller.hpp"
#include "support/controller_input.hpp"
#include "support/temp_dir.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using platform::EventType;
using platform::Scancode;
using testing_support::controller_button;

class PortMenu : public menu_test::MenuWindow {
protected:
    // Plays the events in order against fresh settings. The list, or the clock given in options,
    // must bring the menu to an end, since the call returns only once there is a result.
    MenuResult run(const std::vector<platform::Event>& events, bool paused,
                   const fs::path& data = data_folder(), const PortMenuOptions& options = {}) {
        // Events left over from creating the window or from an earlier run would otherwise be
        // handled before the list.
        drain();
        for (const platform::Event& e : events) {
            platform::push_event(e);
        }
        UserSettings settings;
        const MenuResult result =
            run_port_menu(window, renderer, data, paused, settings, {}, nullptr, options).result;
        // Events queued behind the one that ended the menu are cleared, so they cannot leak into
        // the next run.
        drain();
        return result;
    }

    // Keys are ignored while the window lacks focus, so the lists start with this event instead of
    // relying on the focus the test window happens to have.
    platform::Event focus() const { return event(EventType::WindowFocusGained); }
};

TEST_F(PortMenu, WithoutWindowOrRendererItFailsAtOnce) {
    UserSettings settings;
    // Default-constructed handles stand for a window and a renderer that could not be created.
    // Either one missing must give Failure without waiting for an event, as none is queued.
    platform::Window no_window;
    platform::Renderer no_renderer;
    EXPECT_EQ(
        run_port_menu(no_window, renderer, data_folder(), false, settings, {}, nullptr).result,
        MenuResult::Failure);
    EXPECT_EQ(
        run_port_menu(window, no_renderer, data_folder(), false, settings, {}, nullptr).result,
        MenuResult::Failure);
}

TEST_F(PortMenu, InputDecidesTheResult) {
    const float row_x = 320.0f;
    // 293 is the row's top and 17 more lands inside it. This holds for the start-up menu with its
    // four rows, not for the paused one.
    const float exit_row_y = 293.0f + 17.0f; // the fourth row at start-up
    platform::Event other_close = event(EventType::WindowCloseRequested);
    // An id that differs from the menu's window makes the close request belong to some other
    // window.
    other_close.window_id = window.id() + 100;
    struct Case {
        const char* name;
        bool paused;
        std::vector<platform::Event> events;
        MenuResult result;
    };
    // Where a key should have no effect, Quit follows it: if the Return were taken, the result
    // would be NewGame, not Exit. The paused menu has an extra first row for going back to the
    // game, so options is its fourth row and takes three steps down, against two at start-up.
    // Leaving the options puts the cursor on the first row again, which is why the next Return or
    // A gives BackToGame.
    const std::vector<Case> cases = {
        {"escape at start-up does nothing",
         false,
         {focus(), key(Scancode::Escape), event(EventType::Quit)},
         MenuResult::Exit},
        {"escape in the game goes back to it",
         true,
         {focus(), key(Scancode::Escape)},
         MenuResult::BackToGame},
        {"return chooses the first row",
         false,
         {focus(), key(Scancode::Return)},
         MenuResult::NewGame},
        {"a repeated return is ignored",
         false,
         {focus(), key(Scancode::Return, true), event(EventType::Quit)},
         MenuResult::Exit},
        {"keys without focus are ignored",
         false,
         {event(EventType::WindowFocusLost), key(Scancode::Return), event(EventType::Quit)},
         MenuResult::Exit},
        {"up wraps to exit",
         false,
         {focus(), key(Scancode::Up), key(Scancode::E)},
         MenuResult::Exit},
        {"through the options and back",
         true,
         {focus(), key(Scancode::S), key(Scancode::S), key(Scancode::S), key(Scancode::Space),
          key(Scancode::Backspace), key(Scancode::Return)},
         MenuResult::BackToGame},
        {"closing the window",
         false,
         {focus(), event(EventType::WindowCloseRequested)},
         MenuResult::Exit},
        {"another window's close is not ours",
         false,
         {focus(), other_close, key(Scancode::Return)},
         MenuResult::NewGame},
        {"the D-pad and A choose like the arrows and Return",
         false,
         {focus(), controller_button(platform::ControllerButton::DpadUp),
          controller_button(platform::ControllerButton::DpadUp, false),
          controller_button(platform::ControllerButton::A)},
         MenuResult::Exit},
        {"Start goes back to the game",
         true,
         {focus(), controller_button(platform::ControllerButton::Start)},
         MenuResult::BackToGame},
        {"B leaves the options and A goes back to the game",
         true,
         {focus(), controller_button(platform::ControllerButton::DpadDown),
          controller_button(platform::ControllerButton::DpadDown),
          controller_button(platform::ControllerButton::DpadDown),
          controller_button(platform::ControllerButton::A),
          controller_button(platform::ControllerButton::B),
          controller_button(platform::ControllerButton::A)},
         MenuResult::BackToGame},
        {"other buttons and released buttons do nothing",
         false,
         {focus(), controller_button(platform::ControllerButton::X),
          controller_button(platform::ControllerButton::A, false), event(EventType::Quit)},
         MenuResult::Exit},
        {"hover then click on exit",
         false,
         {focus(), mouse_motion(row_x, exit_row_y), click(row_x, exit_row_y)},
         MenuResult::Exit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.events, c.paused), c.result);
    }
}

TEST_F(PortMenu, APluggedInControllerChoosesAndGoesBack) {
    // Declared outside the loop, so it stays alive while both virtual pads come and go.
    const platform::Controllers controllers;
    ASSERT_TRUE(controllers.ok()) << platform::get_error();
    const struct {
        const char* name;
        platform::ControllerButton button;
        bool paused;
        MenuResult result;
    } cases[] = {
        {"A chooses the first row", platform::ControllerButton::A, false, MenuResult::NewGame},
        {"Start goes back to the game", platform::ControllerButton::Start, true,
         MenuResult::BackToGame},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new pad for each case, destroyed at the end of the loop body, so no button is still
        // held when the next case starts.
        platform::VirtualController pad = platform::VirtualController::attach();
        ASSERT_TRUE(pad) << platform::get_error();
        drain(); // its arrival
        // Focus is queued ahead of the press; a button handled before the menu has focus would be
        // lost.
        platform::push_event(focus());
        ASSERT_TRUE(pad.set_button(c.button, true)) << platform::get_error();
        UserSettings settings;
        // The menu is called directly here because the drain at the start of run() could throw
        // away the pad's press.
        EXPECT_EQ(
            run_port_menu(window, renderer, data_folder(), c.paused, settings, {}, nullptr).result,
            c.result);
        drain();
    }
}

TEST_F(PortMenu, WithoutTheHelmetBankTheDebugFontStandsIn) {
    testing_support::TempDir dir;
    // The shared installation serves other tests as well, so a file may only be removed from a
    // private copy.
    testing_support::copy_installation(testing_support::shared_installation(), dir.path());
    const fs::path data = dir.path() / "DATA";
    fs::remove(data / "CASQUE.SPR");
    // Down and Return open the code page, and Escape leads back to the first row, so the debug
    // font has to serve two pages before the new game starts.
    EXPECT_EQ(run({focus(), key(Scancode::Down), key(Scancode::Return), key(Scancode::Escape),
                   key(Scancode::Return)},
                  false, data),
              MenuResult::NewGame);
    // The log line must name the reason and the full path, and it is compared as a whole.
    const std::string line = "Port menu font fallback: Cannot read SPR or invalid size: " +
                             (data / "CASQUE.SPR").string();
    const std::vector<std::string> lines = logged();
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end());
}

TEST_F(PortMenu, WithTheHelmetBankThereIsNoFallback) {
    EXPECT_EQ(run({focus(), key(Scancode::Return)}, false), MenuResult::NewGame);
    for (const std::string& line : logged()) {
        EXPECT_EQ(line.find("fallback"), std::string::npos) << line;
    }
}

TEST_F(PortMenu, RendererStateIsRestored) {
    // These values differ from the 640x400 letterbox, the unit scale and the blending that the
    // menu draws with, so state the menu fails to put back shows up below.
    ASSERT_TRUE(
        renderer.set_logical_presentation(320, 200, platform::LogicalPresentationMode::Stretch));
    ASSERT_TRUE(renderer.set_scale(2.0f, 3.0f));
    ASSERT_TRUE(renderer.set_draw_blend_mode(platform::BlendMode::None));
    ASSERT_TRUE(renderer.set_draw_color(1, 2, 3, 4));
    EXPECT_EQ(run({focus(), key(Scancode::Escape)}, true), MenuResult::BackToGame);
    EXPECT_EQ(
        renderer.logical_presentation(),
        (platform::LogicalPresentation{320, 200, platform::LogicalPresentationMode::Stretch}));
    EXPECT_EQ(renderer.scale(), (platform::FPoint{2.0f, 3.0f}));
    EXPECT_EQ(renderer.draw_blend_mode(), platform::BlendMode::None);
    EXPECT_EQ(renderer.draw_color(), (platform::Color{1, 2, 3, 4}));
}

platform::Event text(const platform::Window& window, const std::string& typed) {
    platform::Event e;
    e.type = EventType::TextInput;
    // The text is addressed to the menu's own window, as events for other windows are not meant
    // for it.
    e.window_id = window.id();
    e.text = typed;
    return e;
}

// A clock 100 ms further at each reading, which asks the menu to close at reading `quit_at`.
PortMenuOptions ticking_clock(std::uint64_t quit_at) {
    // Quitting at a distant reading is a safety net: a menu that never finishes by itself ends
    // with Exit, which fails the test instead of hanging it.
    PortMenuOptions options;
    options.noise_seed = 1;
    // The counter lives inside the function object, so a copy carries its own count. The first
    // reading is 100 ms, not 0.
    options.clock_ns = [readings = std::uint64_t{0}, quit_at]() mutable {
        if (++readings == quit_at) {
            platform::Event quit;
            quit.type = EventType::Quit;
            platform::push_event(quit);
        }
        return readings * 100'000'000;
    };
    return options;
}

std::string read_text(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST_F(PortMenu, ChangedOptionsAreSavedAndHandedBack) {
    testing_support::TempDir dir;
    const fs::path path = dir.path() / "settings.ini";
    drain();
    // OPTIONS, AUDIO, volume up; back to the options, LANGUAGE, ESPAÑOL; GAMEPLAY, locker codes.
    for (const platform::Event& e : {focus(),
                                     key(Scancode::Down),
                                     key(Scancode::Down),
                                     key(Scancode::Return),
                                     key(Scancode::Down),
                                     key(Scancode::Return),
                                     key(Scancode::Right),
                                     key(Scancode::Escape),
                                     key(Scancode::Down),
                                     key(Scancode::Down),
                                     key(Scancode::Down),
                                     key(Scancode::Return),
                                     key(Scancode::Down),
                                     key(Scancode::Return),
                                     key(Scancode::Escape),
                                     key(Scancode::Up),
                                     key(Scancode::Up),
                                     key(Scancode::Return),
                                     key(Scancode::Left),
                                     event(EventType::Quit)}) {
        // After each Escape the cursor is on the first options row. Three Downs therefore reach
        // LANGUAGE, and two Ups wrap past BACK to GAMEPLAY. The locker-code switch flips on Left
        // just as it would on Right.
        platform::push_event(e);
    }
    UserSettings settings;
    // The settings are passed by reference, so the choices must be in this object after the call
    // as well as in the file at path.
    EXPECT_EQ(run_port_menu(window, renderer, data_folder(), false, settings, path, nullptr).result,
              MenuResult::Exit);
    EXPECT_EQ(settings.master_volume, 90);
    // Spanish is row 1 of the language page but is stored as 2, so the row number must not be
    // saved as the language.
    EXPECT_EQ(settings.language, 2);
    EXPECT_TRUE(settings.ignore_locker_codes);
    const std::string file = read_text(path);
    EXPECT_NE(file.find("master_volume=90\n"), std::string::npos) << file;
    EXPECT_NE(file.find("language=2\n"), std::string::npos) << file;
    EXPECT_NE(file.find("ignore_locker_codes=1\n"), std::string::npos) << file;
}

TEST_F(PortMenu, AResolutionChosenOnTheVideoPageIsAppliedAndSaved) {
    testing_support::TempDir dir;
    const fs::path path = dir.path() / "settings.ini";
    drain();
    // OPTIONS, VIDEO, RESOLUTION, the first scale.
    for (const platform::Event& e :
         {focus(), key(Scancode::Down), key(Scancode::Down), key(Scancode::Return),
          key(Scancode::Return), key(Scancode::Down), key(Scancode::Right),
          event(EventType::Quit)}) {
        platform::push_event(e);
    }
    UserSettings settings;
    // A fixed 4:3 aspect keeps the selected size independent of the shape of the display the test
    // runs on.
    settings.aspect = 0;
    EXPECT_EQ(run_port_menu(window, renderer, data_folder(), false, settings, path, nullptr).result,
              MenuResult::Exit);
    // The stored number is the scale, so the first step above the original is 2.
    EXPECT_EQ(settings.resolution, 2);
    EXPECT_FALSE(settings.native);
    // The game's picture at scale 2 in this 640x400 window: the 4:3 view, twice over.
    EXPECT_EQ(settings.selected_width, 640);
    EXPECT_EQ(settings.selected_height, 400);
    EXPECT_NE(read_text(path).find("resolution=2\n"), std::string::npos) << read_text(path);
    const std::vector<std::string> lines = logged();
    // Only the start of the line is compared, because the maximum that follows depends on the
    // display. Calling rfind with position 0 matches at the beginning and nowhere else.
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) {
                               return line.rfind("TAMBER VIDEO: selected 640 x 400 (DOS pixels); "
                                                 "renderer scale=2; display max=",
                                                 0) == 0;
                           }),
              lines.end());
}

TEST_F(PortMenu, ATypedCodeEndsTheMenuTwoSecondsAfterItIsConfirmed) {
    // The fifth row is used, not the first, so a lookup that simply returned the start of the
    // table would fail.
    const Continuation& row = continuations()[4];
    std::string lower(row.code);
    for (char& c : lower) {
        // The cast to unsigned char is required: tolower is undefined for negative values other
        // than EOF. Typing in lower case also checks that the menu raises the letters itself.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    drain();
    for (const platform::Event& e :
         {focus(), key(Scancode::Down), key(Scancode::Return), text(window, lower.substr(0, 3)),
          text(window, lower.substr(3)), key(Scancode::Return)}) {
        // The code arrives as two text events, three characters and then the rest, so the menu has
        // to join them before Return can confirm.
        platform::push_event(e);
    }
    UserSettings settings;
    // The wait after the confirmation is measured on the fake clock, so it costs no real time and
    // is over long before the quit at reading 1000.
    const MenuOutcome outcome = run_port_menu(window, renderer, data_folder(), false, settings, {},
                                              nullptr, ticking_clock(1000));
    EXPECT_EQ(outcome.result, MenuResult::Continuation);
    // The outcome points at the row in the table itself, so the addresses must be equal.
    EXPECT_EQ(outcome.continuation, &row);
    // Text input is switched on for typing the code and must be off again once the menu has
    // closed.
    EXPECT_FALSE(window.text_input_active());
}

TEST_F(PortMenu, ARefusedCodeReturnsToTheMainPage) {
    drain();
    // After the refusal, Return on the main page's first row starts a new game.
    for (const platform::Event& e : {focus(), key(Scancode::Down), key(Scancode::Return),
                                     text(window, "00000000"), key(Scancode::Return)}) {
        platform::push_event(e);
    }
    PortMenuOptions options = ticking_clock(1000);
    // The capture copies the old clock before the assignment replaces it; calling options.clock_ns
    // inside the function would make it call itself without end.
    options.clock_ns = [clock = options.clock_ns, readings = 0]() mutable {
        // Forty readings are four seconds on this clock, past the time the refusal is shown. A
        // Return pushed earlier would be swallowed, because a confirmed code page ignores keys,
        // and the run would end with Exit.
        if (++readings == 40) {
            platform::Event e;
            e.type = EventType::KeyDown;
            e.key.scancode = Scancode::Return;
            e.key.down = true;
            platform::push_event(e);
        }
        return clock();
    };
    UserSettings settings;
    const MenuOutcome outcome =
        run_port_menu(window, renderer, data_folder(), false, settings, {}, nullptr, options);
    EXPECT_EQ(outcome.result, MenuResult::NewGame);
    // A refused code must leave no continuation behind for the caller to act on.
    EXPECT_EQ(outcome.continuation, nullptr);
}

// A clock that moves 100 ms a reading and, at its fourth reading (the third frame), asks the menu
// to close: the last frame presented is the third.
PortMenuOptions three_frames(std::uint32_t seed) {
    PortMenuOptions options;
    options.noise_seed = seed;
    options.clock_ns = [readings = std::uint64_t{0}]() mutable {
        // The quit is queued while the third frame is already under way, so that frame is still
        // drawn before the menu sees the event.
        if (++readings == 4) {
            platform::Event quit;
            quit.type = EventType::Quit;
            platform::push_event(quit);
        }
        return readings * 100'000'000;
    };
    return options;
}

// Frames drawn directly for a state, to hold a run's last frame against.
class PortMenuFrames : public PortMenu {
protected:
    // Builds font, backdrop and noise state from scratch, so the picture depends on the seed and
    // time alone. The model is a default one, matching a menu at start-up where nothing has been
    // pressed.
    std::vector<std::uint32_t> frame_at(double time, std::uint32_t seed) {
        MenuFont font = MenuFont::load(renderer, data_folder());
        MenuBackdrop backdrop = MenuBackdrop::create(renderer);
        MenuFrameState state = menu_frame_seeds(seed);
        state.time = time;
        // Nothing has changed since the menu opened, so the time since the last change equals the
        // total time.
        state.since_change = time;
        EXPECT_TRUE(renderer.set_logical_presentation(
            640, 400, platform::LogicalPresentationMode::Letterbox));
        // Presentation and blending must be set before drawing, as the run under comparison uses
        // the same ones; otherwise the pixels would differ for reasons unrelated to the animation.
        EXPECT_TRUE(renderer.set_draw_blend_mode(platform::BlendMode::Blend));
        EXPECT_TRUE(draw_menu_frame(renderer, backdrop, &font, MenuModel{}, state));
        return read_back().pixels;
    }
};

TEST_F(PortMenuFrames, SeedAndClockReproduceTheFrame) {
    // Three frames, each advancing by the longest step of 60 ms.
    ASSERT_EQ(run({focus()}, false, data_folder(), three_frames(0x1234)), MenuResult::Exit);
    // The clock moves 100 ms per frame but a step is capped at 60 ms, so three frames add up to
    // 0.18 s of animation, not 0.3 s.
    const std::vector<std::uint32_t> shown = read_back().pixels;
    EXPECT_TRUE(shown == frame_at(0.18, 0x1234));
}

TEST_F(PortMenuFrames, AnimationStopsWithoutFocus) {
    ASSERT_EQ(run({event(EventType::WindowFocusLost)}, false, data_folder(), three_frames(77)),
              MenuResult::Exit);
    const std::vector<std::uint32_t> shown = read_back().pixels;
    // Without focus the animation time stays at 0 although the clock moves on. The comparison with
    // 0.18 below shows that the two times really give different pictures, so the match at 0.0
    // means something.
    EXPECT_TRUE(shown == frame_at(0.0, 77));
    EXPECT_FALSE(shown == frame_at(0.18, 77));
}

} // namespace
} // namespace korvalen
