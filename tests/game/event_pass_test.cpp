#include "game/event_pass.hpp"
#include "input_fixture.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvalen {
namespace {

using platform::EventType;
using platform::Scancode;

// The input fixture with a session around it, playing in 3D.
class EventPassTest : public test::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        settings_path = temp.path() / "settings.ini";
        session.view3d = true;
    }

    // A screen that records the key presses it sees and consumes everything when `consumes`.
    void open_screen(ModalKind kind, bool consumes, bool takes_escape = false) {
        ModalScreen screen;
        screen.kind = kind;
        screen.takes_escape = takes_escape;
        screen.take_input = [this, consumes](const platform::Event& e) {
            if (e.type == EventType::KeyDown) {
                screen_keys.push_back(e.key.scancode);
            }
            return consumes;
        };
        session.modal = std::move(screen);
    }

    EventOutcome pass(std::initializer_list<platform::Event> events) {
        for (const platform::Event& e : events) {
            platform::push_event(e);
        }
        return handle_game_events({window, *input, settings, settings_path, session, keys});
    }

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
    EXPECT_FALSE(load_settings(settings_path, {}).floor_and_ceiling);
    pass({key(Scancode::F, false), key(Scancode::F, true)});
    EXPECT_TRUE(load_settings(settings_path, {}).floor_and_ceiling);
    EXPECT_TRUE(pass({key(Scancode::F, true, true)}).events.empty()) << "a repeat is no press";
}

TEST_F(EventPassTest, EscapeAsksForTheMenuAndEndsThePass) {
    const EventOutcome outcome = pass({key(Scancode::Escape, true), key(Scancode::F, true)});
    EXPECT_TRUE(outcome.menu_requested);
    EXPECT_TRUE(outcome.running);
    EXPECT_TRUE(settings.floor_and_ceiling); // F waits for the next pass
    EXPECT_FALSE(pass({}).menu_requested);
    EXPECT_FALSE(settings.floor_and_ceiling);
}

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
        EXPECT_EQ(pass({key(c.key, true), key(c.key, false)}).menu_requested, c.menu) << c.name;
    }
}

TEST_F(EventPassTest, QuitAndCloseStopTheGame) {
    EXPECT_FALSE(pass({event(EventType::Quit)}).running);
    EXPECT_FALSE(pass({event(EventType::WindowCloseRequested)}).running);
    platform::Event other = event(EventType::WindowCloseRequested);
    other.window_id = window.id() + 1000;
    EXPECT_TRUE(pass({other}).running);
    open_screen(ModalKind::Terminal, true); // no screen keeps the window from closing
    EXPECT_FALSE(pass({event(EventType::Quit)}).running);
}

TEST_F(EventPassTest, TheScreenUpSeesEventsFirst) {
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
    frame();
    open_screen(ModalKind::Interaction, false);
    EXPECT_TRUE(pass({key(Scancode::Return, true)}).running);
    session.modal.reset();
    frame();
    EXPECT_FALSE(input->read_fire().held) << "Return went down while the screen was up";
}

TEST_F(EventPassTest, DeathPresentationOnlyTakesKeysAndQuit) {
    open_screen(ModalKind::DeathPresentation, false);
    const EventOutcome outcome = pass({key(Scancode::F10, true), key(Scancode::F, true),
                                       key(Scancode::Escape, true), key(Scancode::F, true, true)});
    EXPECT_TRUE(outcome.running);
    EXPECT_TRUE(outcome.key_pressed);
    EXPECT_FALSE(outcome.menu_requested);
    EXPECT_EQ(screen_keys, (std::vector{Scancode::F10, Scancode::F, Scancode::Escape}));
    EXPECT_TRUE(settings.floor_and_ceiling);
    EXPECT_FALSE(pass({event(EventType::Quit)}).running);
}

} // namespace
} // namespace korvalen
