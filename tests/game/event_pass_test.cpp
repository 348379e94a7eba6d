/*
 * Checks handle_game_events, which empties the platform's event queue once a frame and sorts the
 * events between the open screen, the game's own keys and the input controller. Tests push events,
 * run one pass and read its outcome, the settings saved to a temporary folder and the keys the
 * screen recorded. A pass can end early, and whatever it has not read stays queued for the next
 * one. Controller buttons run through the same table twice, once as pushed events and once from a
 * virtual device.
 */
#include "game/event_pass.hpp"
#include "input_fixture.hpp"
#include "platform/virtual_controller.hpp"
#include "support/controller_input.hpp"
#include "support/temp_dir.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace korvalen {
namespace {

using platform::EventType;
using platform::Scancode;
using testing_support::controller_button;

// The input fixture with a session around it, playing in 3D.
class EventPassTest : public test::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // Settings are written during a pass, so they go to a folder of the test's own.
        settings_path = temp.path() / "settings.ini";
        session.view3d = true;
    }

    // A screen that records the key presses it sees and consumes everything when `consumes`.
    void open_screen(ModalKind kind, bool consumes, bool takes_escape = false) {
        ModalScreen screen;
        screen.kind = kind;
        screen.takes_escape = takes_escape;
        // The return value tells the pass whether the event is used up. Key releases are not
        // recorded, but a consuming screen swallows them as well.
        screen.take_input = [this, consumes](const platform::Event& e) {
            if (e.type == EventType::KeyDown) {
                screen_keys.push_back(e.key.scancode);
            }
            return consumes;
        };
        session.modal = std::move(screen);
    }

    // Adds the events behind any left from an earlier pass and then runs a single pass. The
    // fixture's members are handed over each time, so settings, screen and latched keys carry over
    // between calls. An empty list handles just what is still waiting.
    EventOutcome pass(std::initializer_list<platform::Event> events) {
        for (const platform::Event& e : events) {
            platform::push_event(e);
        }
        return handle_game_events({window, *input, settings, settings_path, session, keys});
    }

    // Defined further down, after the table of cases it walks through.
    void check_buttons(const std::function<void(platform::ControllerButton, bool)>& press);

    InteractionKeys keys;
    testing_support::TempDir temp;
    std::filesystem::path settings_path;
    UserSettings settings;
    GameSession session;
    std::vector<Scancode> screen_keys;
};

TEST_F(EventPassTest, FTogglesFloorAndCeilingAndSavesAtOnce) {
    ASSERT_TRUE(settings.floor_and_ceiling);
    const EventOutcome outcome = pass({key(Scancode::F, true)});
    EXPECT_TRUE(outcome.running);
    EXPECT_TRUE(outcome.key_pressed);
    EXPECT_EQ(outcome.events, std::vector{GameEvent::FloorAndCeilingToggled});
    EXPECT_FALSE(settings.floor_and_ceiling);
    // Reading the file back shows that the change was saved during the pass and not only kept in
    // memory.
    EXPECT_FALSE(load_settings(settings_path, {}).floor_and_ceiling);
    // The release comes first so that the second press is a new one.
    pass({key(Scancode::F, false), key(Scancode::F, true)});
    EXPECT_TRUE(load_settings(settings_path, {}).floor_and_ceiling);
    EXPECT_TRUE(pass({key(Scancode::F, true, true)}).events.empty()) << "a repeat is no press";
}

TEST_F(EventPassTest, EscapeAsksForTheMenuAndEndsThePass) {
    const EventOutcome outcome = pass({key(Scancode::Escape, true), key(Scancode::F, true)});
    EXPECT_TRUE(outcome.menu_requested);
    EXPECT_TRUE(outcome.running);
    EXPECT_TRUE(settings.floor_and_ceiling); // F waits for the next pass
    // Nothing new is pushed; this pass only reads the F that the Escape left behind, and the menu
    // is not asked for again.
    EXPECT_FALSE(pass({}).menu_requested);
    EXPECT_FALSE(settings.floor_and_ceiling);
}

// Escape asks for the menu unless the open screen takes it, while P does so only in the classic
// scheme and with no screen up. These screens consume nothing, so it is takes_escape and not the
// return value that decides.
TEST_F(EventPassTest, MenuKeysDependOnSchemeAndScreens) {
    const struct {
        const char* name;
        ControlScheme scheme;
        Scancode key;
        std::optional<bool> screen_takes_escape; // none: no screen up
        bool menu;
    } cases[] = {
        {"Escape", ControlScheme::Modern, Scancode::Escape, std::nullopt, true},
        {"Escape over a screen", ControlScheme::Modern, Scancode::Escape, false, true},
        {"Escape taken by the screen", ControlScheme::Modern, Scancode::Escape, true, false},
        {"classic P while playing", ControlScheme::Classic, Scancode::P, std::nullopt, true},
        {"classic P in a screen", ControlScheme::Classic, Scancode::P, false, false},
        {"modern P", ControlScheme::Modern, Scancode::P, std::nullopt, false},
    };
    for (const auto& c : cases) {
        input->set_control_scheme(c.scheme);
        session.modal.reset();
        if (c.screen_takes_escape) {
            open_screen(ModalKind::Terminal, false, *c.screen_takes_escape);
        }
        // When the menu is asked for, the release stays queued and the next case's pass reads it
        // first, which changes nothing there.
        EXPECT_EQ(pass({key(c.key, true), key(c.key, false)}).menu_requested, c.menu) << c.name;
    }
}

TEST_F(EventPassTest, QuitAndCloseStopTheGame) {
    EXPECT_FALSE(pass({event(EventType::Quit)}).running);
    EXPECT_FALSE(pass({event(EventType::WindowCloseRequested)}).running);
    platform::Event other = event(EventType::WindowCloseRequested);
    // An id that is not this window's, so the request must not stop the game.
    other.window_id = window.id() + 1000;
    EXPECT_TRUE(pass({other}).running);
    open_screen(ModalKind::Terminal, true); // no screen keeps the window from closing
    EXPECT_FALSE(pass({event(EventType::Quit)}).running);
}

TEST_F(EventPassTest, TheScreenUpSeesEventsFirst) {
    // The screen consumes the F, so the toggle further down the line never sees it.
    open_screen(ModalKind::Terminal, true); // its keypad has an F of its own
    EXPECT_TRUE(pass({key(Scancode::F, true)}).events.empty());
    EXPECT_TRUE(settings.floor_and_ceiling);
    EXPECT_EQ(screen_keys, std::vector{Scancode::F});

    open_screen(ModalKind::Map, false); // a screen that lets the key through
    pass({key(Scancode::F, true)});
    EXPECT_FALSE(settings.floor_and_ceiling);
}

TEST_F(EventPassTest, GameplayKeysWaitWhileAScreenIsUp) {
    input->set_control_scheme(ControlScheme::Classic);
    focus();
    // A frame with focus comes first, so that a missing shot later cannot be put down to input
    // that was never captured.
    frame();
    open_screen(ModalKind::Interaction, false);
    EXPECT_TRUE(pass({key(Scancode::Return, true)}).running);
    session.modal.reset();
    // Return fires in the classic scheme. The press went by while the screen was up, so closing
    // the screen must not turn it into a shot.
    frame();
    EXPECT_FALSE(input->read_fire().held) << "Return went down while the screen was up";
}

TEST_F(EventPassTest, DeathPresentationOnlyTakesKeysAndQuit) {
    open_screen(ModalKind::DeathPresentation, false);
    // Escape neither opens the menu nor ends the pass here, although the screen does not claim it,
    // and F changes no setting. The repeated F is dropped before it reaches the screen, so three
    // keys are recorded and not four.
    const EventOutcome outcome = pass({key(Scancode::F10, true), key(Scancode::F, true),
                                       key(Scancode::Escape, true), key(Scancode::F, true, true)});
    EXPECT_TRUE(outcome.running);
    EXPECT_TRUE(outcome.key_pressed);
    EXPECT_FALSE(outcome.menu_requested);
    EXPECT_EQ(screen_keys, (std::vector{Scancode::F10, Scancode::F, Scancode::Escape}));
    EXPECT_TRUE(settings.floor_and_ceiling);
    EXPECT_FALSE(pass({event(EventType::Quit)}).running);
}

// What one press of a button should do: the keys the open screen receives and whether the menu is
// asked for.
struct ButtonCase {
    const char* name;
    platform::ControllerButton button;
    std::optional<bool> screen_takes_escape; // none: no screen up
    std::vector<Scancode> screen_keys;
    bool menu;
};

// A button reaches the screen as a key press, for example A as E and Y as I. B and Start depend on
// the screen: B becomes Escape only where the screen takes Escape, and otherwise does nothing,
// while Start becomes Escape there and opens the menu with no screen up.
const ButtonCase button_cases[] = {
    {"A uses and confirms", platform::ControllerButton::A, false, {Scancode::E}, false},
    {"B closes a screen", platform::ControllerButton::B, true, {Scancode::Escape}, false},
    {"B in a screen that keeps Escape for the menu",
     platform::ControllerButton::B,
     false,
     {},
     false},
    {"B in plain play", platform::ControllerButton::B, std::nullopt, {}, false},
    {"Start opens the menu", platform::ControllerButton::Start, std::nullopt, {}, true},
    {"Start over a screen that keeps Escape",
     platform::ControllerButton::Start,
     true,
     {Scancode::Escape},
     false},
    {"Y opens the inventory", platform::ControllerButton::Y, false, {Scancode::I}, false},
    {"D-pad up", platform::ControllerButton::DpadUp, false, {Scancode::Up}, false},
    {"D-pad down", platform::ControllerButton::DpadDown, false, {Scancode::Down}, false},
    {"D-pad left", platform::ControllerButton::DpadLeft, false, {Scancode::Left}, false},
    {"D-pad right", platform::ControllerButton::DpadRight, false, {Scancode::Right}, false},
    {"X has no use", platform::ControllerButton::X, false, {}, false},
};

// Every case of the table, its button pressed, released and pressed again through `press`,
// which queues the button's change as an event.
void EventPassTest::check_buttons(
    const std::function<void(platform::ControllerButton, bool)>& press) {
    for (const ButtonCase& c : button_cases) {
        SCOPED_TRACE(c.name);
        session.modal.reset();
        screen_keys.clear();
        if (c.screen_takes_escape) {
            open_screen(ModalKind::Terminal, true, *c.screen_takes_escape);
        }
        // All three changes are queued before the pass runs, so a single pass has to tell the two
        // presses apart.
        press(c.button, true);
        press(c.button, false);
        press(c.button, true);
        const EventOutcome outcome = pass({});
        EXPECT_EQ(outcome.menu_requested, c.menu);
        // Pressed twice: the release in between reaches the screen as a key release.
        std::vector<Scancode> twice = c.screen_keys;
        twice.insert(twice.end(), c.screen_keys.begin(), c.screen_keys.end());
        // A menu request ends the pass at the first press, so the second is never read and the
        // keys count once. Otherwise they come twice: A gives E, E.
        EXPECT_EQ(screen_keys, c.menu ? c.screen_keys : twice);
        drain(); // what the menu request left waiting
        // The last press is still down; letting it go gives the next case a fresh start.
        press(c.button, false);
        drain();
    }
}

TEST_F(EventPassTest, ControllerButtonsActAsTheirKeys) {
    check_buttons([](platform::ControllerButton button, bool down) {
        ASSERT_TRUE(platform::push_event(controller_button(button, down)));
    });
}

// The same with a controller plugged in through the system's device path.
class PluggedEventPassTest : public EventPassTest {
protected:
    // The controller support has to be running before the device is attached, and the drain clears
    // what the attaching queued, so that the first case sees only its own events.
    void SetUp() override {
        EventPassTest::SetUp();
        controllers.emplace();
        ASSERT_TRUE(controllers->ok()) << platform::get_error();
        device = platform::VirtualController::attach();
        ASSERT_TRUE(device) << platform::get_error();
        drain();
    }

    // The device is let go before the controller support, and the base fixture closes last.
    void TearDown() override {
        device = platform::VirtualController();
        controllers.reset();
        EventPassTest::TearDown();
    }

    std::optional<platform::Controllers> controllers;
    platform::VirtualController device;
};

TEST_F(PluggedEventPassTest, ButtonsOfAPluggedInControllerActAsTheirKeys) {
    check_buttons([this](platform::ControllerButton button, bool down) {
        ASSERT_TRUE(device.set_button(button, down)) << platform::get_error();
        // Pumping after every change queues it before the next one is made; the table needs press,
        // release and press as three separate events.
        platform::pump_events();
    });
}

TEST_F(EventPassTest, F12AsksForAScreenshotAndNothingElseHearsIt) {
    // Both kinds are tried because the death presentation has its own, narrower handling of keys,
    // and F12 has to get past that as well.
    for (const ModalKind kind : {ModalKind::Terminal, ModalKind::DeathPresentation}) {
        open_screen(kind, false);
        screen_keys.clear();
        const EventOutcome outcome = pass({key(Scancode::F12, true), key(Scancode::F12, false)});
        EXPECT_TRUE(outcome.screenshot_requested);
        EXPECT_FALSE(outcome.key_pressed) << "the death presentation would move on";
        EXPECT_TRUE(outcome.events.empty());
        EXPECT_TRUE(screen_keys.empty());
        // No key may stay latched either, or a later frame would act on the F12.
        EXPECT_FALSE(keys.latched.any());
    }
    EXPECT_FALSE(pass({key(Scancode::F11, true)}).screenshot_requested);
}

TEST_F(EventPassTest, AltEnterSwitchesTheWindowAndRemembersIt) {
    const auto alt_enter = [this] {
        platform::Event e = key(Scancode::Return, true);
        e.key.mod = platform::Keymod::LeftAlt;
        return e;
    };
    // Asks the window itself, so the checks compare its real state with the saved one.
    const auto fullscreen = [this] {
        return platform::has_any(window.flags(), platform::WindowFlags::Fullscreen);
    };
    const std::filesystem::path controls = controls_path(settings_path);
    // Everything is compared with the state at the start, so the test works whether the window
    // begins in fullscreen or not.
    const bool before = fullscreen();
    EXPECT_FALSE(pass({alt_enter()}).key_pressed);
    EXPECT_NE(fullscreen(), before);
    // The choice is saved with the controls, in a file whose path is derived from that of the
    // settings.
    EXPECT_EQ(load_controls(controls).fullscreen, !before);
    // The Return of the last pass is still down and is released first, so that this counts as a
    // new press.
    pass({key(Scancode::Return, false), alt_enter()});
    EXPECT_EQ(fullscreen(), before);
    EXPECT_EQ(load_controls(controls).fullscreen, before);

    // In classic play Alt runs and Return fires, as they always did.
    input->set_control_scheme(ControlScheme::Classic);
    // The exception for the classic scheme is checked during play, so play has to be active for
    // the next lines to mean anything.
    ASSERT_TRUE(gameplay_active(session));
    pass({key(Scancode::Return, false), alt_enter()});
    EXPECT_EQ(fullscreen(), before);
    EXPECT_FALSE(
        pass({key(Scancode::Return, false), key(Scancode::Return, true)}).screenshot_requested);
    EXPECT_EQ(fullscreen(), before) << "Return alone";
}

} // namespace
} // namespace korvalen
