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

// The input fixture with a game around it whose parts only record what reached them.
class EventPassTest : public test::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        settings_path = temp.path() / "settings.ini";
        hooks.status = [this] { return status; };
        hooks.in_game_menu = [this](EventOutcome& outcome) {
            ++menus;
            outcome.restart = menu_restarts;
        };
        hooks.map = [this](const platform::Event& e) {
            const bool map_key = e.type == EventType::KeyDown && e.key.scancode == Scancode::M;
            return MapEventResult{map_key && map_consumes, map_key};
        };
        // An open terminal's keypad takes every event.
        hooks.interfaces = [this](const platform::Event&) { return terminal_open; };
        hooks.reset_interfaces = [this] { ++interface_resets; };
        hooks.use_terminal = [this] { return terminal_in_front; };
        hooks.toggle_sound = [this] { ++sound_toggles; };
        hooks.focus_changed = [this] { ++focus_changes; };
        hooks.death_key = [this](const platform::Event& e) {
            death_keys.push_back(e.key.scancode);
        };
    }

    EventOutcome pass(std::initializer_list<platform::Event> events) {
        for (const platform::Event& e : events) {
            platform::push_event(e);
        }
        return handle_game_events({window, *input, settings, settings_path, hooks});
    }

    testing_support::TempDir temp;
    std::filesystem::path settings_path;
    UserSettings settings;
    EventPassHooks hooks;
    EventPassStatus status{true, false, false, true, true};
    bool menu_restarts = false;
    bool map_consumes = false;
    bool terminal_open = false;
    bool terminal_in_front = false;
    int menus = 0;
    int interface_resets = 0;
    int sound_toggles = 0;
    int focus_changes = 0;
    std::vector<Scancode> death_keys;
};

TEST_F(EventPassTest, FTogglesFloorAndCeilingAndSavesAtOnce) {
    ASSERT_TRUE(settings.floor_and_ceiling);
    const EventOutcome outcome = pass({key(Scancode::F, true)});
    EXPECT_TRUE(outcome.running);
    EXPECT_TRUE(outcome.key_pressed);
    EXPECT_FALSE(settings.floor_and_ceiling);
    EXPECT_FALSE(load_settings(settings_path, {}).floor_and_ceiling);
    pass({key(Scancode::F, false), key(Scancode::F, true)});
    EXPECT_TRUE(load_settings(settings_path, {}).floor_and_ceiling);
}

TEST_F(EventPassTest, EscapeRunsTheMenuAndEndsThePass) {
    menu_restarts = true;
    const EventOutcome outcome = pass({key(Scancode::Escape, true), key(Scancode::F, true)});
    EXPECT_EQ(menus, 1);
    EXPECT_TRUE(outcome.restart);
    EXPECT_TRUE(settings.floor_and_ceiling); // F waits for the next pass
    pass({});
    EXPECT_FALSE(settings.floor_and_ceiling);
}

TEST_F(EventPassTest, MenuKeysDependOnSchemeAndInterfaces) {
    const struct {
        const char* name;
        ControlScheme scheme;
        Scancode key;
        bool playing;
        bool escape_taken;
        int menus;
    } cases[] = {
        {"Escape", ControlScheme::Modern, Scancode::Escape, true, false, 1},
        {"Escape taken by an interface", ControlScheme::Modern, Scancode::Escape, false, true, 0},
        {"classic P while playing", ControlScheme::Classic, Scancode::P, true, false, 1},
        {"classic P in an interface", ControlScheme::Classic, Scancode::P, false, false, 0},
        {"modern P", ControlScheme::Modern, Scancode::P, true, false, 0},
    };
    for (const auto& c : cases) {
        menus = 0;
        input->set_control_scheme(c.scheme);
        status.playing = c.playing;
        status.escape_taken = c.escape_taken;
        pass({key(c.key, true), key(c.key, false)});
        EXPECT_EQ(menus, c.menus) << c.name;
    }
}

TEST_F(EventPassTest, SoundKeyOnlyInClassicPlay) {
    pass({key(Scancode::S, true)});
    EXPECT_EQ(sound_toggles, 0);
    input->set_control_scheme(ControlScheme::Classic);
    pass({key(Scancode::S, true)});
    EXPECT_EQ(sound_toggles, 1);
    status.playing = false;
    pass({key(Scancode::S, true)});
    EXPECT_EQ(sound_toggles, 1);
}

TEST_F(EventPassTest, QuitAndCloseStopTheGame) {
    EXPECT_FALSE(pass({event(EventType::Quit)}).running);
    EXPECT_FALSE(pass({event(EventType::WindowCloseRequested)}).running);
    platform::Event other = event(EventType::WindowCloseRequested);
    other.window_id = window.id() + 1000;
    EXPECT_TRUE(pass({other}).running);
    terminal_open = true; // no interface keeps the window from closing
    EXPECT_FALSE(pass({event(EventType::Quit)}).running);
}

TEST_F(EventPassTest, MapAndInterfacesComeFirst) {
    map_consumes = true;
    pass({key(Scancode::M, true)});
    EXPECT_EQ(interface_resets, 0); // consumed: nothing else saw it

    map_consumes = false;
    pass({key(Scancode::M, true)}); // the map changed state without consuming
    EXPECT_EQ(interface_resets, 1);

    pass({event(EventType::WindowFocusLost)});
    EXPECT_EQ(focus_changes, 1);

    terminal_open = true; // its keypad has an F of its own
    pass({key(Scancode::F, true), event(EventType::WindowFocusGained)});
    EXPECT_TRUE(settings.floor_and_ceiling);
    EXPECT_EQ(focus_changes, 1);
}

TEST_F(EventPassTest, ClassicReturnInFrontOfATerminalUsesItInsteadOfFiring) {
    input->set_control_scheme(ControlScheme::Classic);
    focus();
    frame();
    terminal_in_front = true;
    pass({key(Scancode::Return, true)});
    frame();
    EXPECT_FALSE(input->read_fire().held);
    terminal_in_front = false;
    pass({key(Scancode::Return, false), key(Scancode::Return, true)});
    EXPECT_TRUE(input->read_fire().pressed);
}

TEST_F(EventPassTest, DeathPresentationOnlyTakesKeysAndQuit) {
    status.death_presentation = true;
    const EventOutcome outcome = pass({key(Scancode::F10, true), key(Scancode::F, true),
                                       key(Scancode::Escape, true), key(Scancode::F, true, true)});
    EXPECT_TRUE(outcome.running);
    EXPECT_TRUE(outcome.key_pressed);
    EXPECT_EQ(death_keys, (std::vector{Scancode::F10, Scancode::F, Scancode::Escape}));
    EXPECT_TRUE(settings.floor_and_ceiling);
    EXPECT_EQ(menus, 0);
    EXPECT_FALSE(pass({event(EventType::Quit)}).running);
}

} // namespace
} // namespace korvalen
