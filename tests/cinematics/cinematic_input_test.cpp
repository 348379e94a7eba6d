/*
 * Checks the small functions that sort events for a cinematic: which key presses skip, which
 * window events quit or change focus, which key a controller button stands for, and what a
 * keyboard reset removes. Most cases are events built by hand and passed straight to the function
 * with the id of the cinematic's window. Only the reset test needs a real window and the
 * platform's queue, because it compares the held keys with the events still waiting. The button
 * test feeds its mapped events into is_skip_key, so the two functions are also checked together.
 */
#include "cinematic_fixture.hpp"
#include "cinematics/cinematic_input.hpp"
#include "platform/input.hpp"

#include <gtest/gtest.h>
#include <optional>

namespace korvalen {
namespace {

using platform::Event;
using platform::EventType;
using platform::Scancode;

Event key(EventType type, std::uint32_t window, Scancode scancode, bool repeat = false) {
    Event event;
    event.type = type;
    event.window_id = window;
    event.key.scancode = scancode;
    // Follows from the type, so an event built here cannot say that it is a release and yet down.
    event.key.down = type == EventType::KeyDown;
    event.key.repeat = repeat;
    return event;
}

Event window_event(EventType type, std::uint32_t window) {
    Event event;
    event.type = type;
    event.window_id = window;
    return event;
}

// Sets no window id; the mapping has to supply the one it is given.
Event button(EventType type, platform::ControllerButton which) {
    Event event;
    event.type = type;
    event.controller.button = which;
    return event;
}

// Two different ids are all the tests need; no window with these ids is opened.
constexpr std::uint32_t ours = 3;
constexpr std::uint32_t other = 4;

TEST(CinematicInput, SkipKeysAreFreshSpaceOrEPressesInTheWindow) {
    struct Case {
        const char* name;
        Event event;
        bool skips;
    };
    // Each rejected case changes one thing about an accepted press: the repeat flag, the
    // direction, the window or the key.
    const Case cases[] = {
        {"space", key(EventType::KeyDown, ours, Scancode::Space), true},
        {"e", key(EventType::KeyDown, ours, Scancode::E), true},
        {"repeated space", key(EventType::KeyDown, ours, Scancode::Space, true), false},
        {"space released", key(EventType::KeyUp, ours, Scancode::Space), false},
        {"space in another window", key(EventType::KeyDown, other, Scancode::Space), false},
        {"escape", key(EventType::KeyDown, ours, Scancode::Escape), false},
        {"return", key(EventType::KeyDown, ours, Scancode::Return), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_skip_key(c.event, ours), c.skips);
    }
}

TEST(CinematicInput, WindowEventsEndOrPauseOnlyForTheirWindow) {
    struct Case {
        const char* name;
        Event event;
        WindowEventEffect effect;
    };
    // Quit carries window 0 and still counts, since it concerns the whole program. Close and focus
    // events count only with the id of our window.
    const Case cases[] = {
        {"quit", window_event(EventType::Quit, 0), WindowEventEffect::Quit},
        {"close", window_event(EventType::WindowCloseRequested, ours), WindowEventEffect::Quit},
        {"close of another window", window_event(EventType::WindowCloseRequested, other),
         WindowEventEffect::None},
        {"focus lost", window_event(EventType::WindowFocusLost, ours),
         WindowEventEffect::FocusLost},
        {"focus gained", window_event(EventType::WindowFocusGained, ours),
         WindowEventEffect::FocusGained},
        {"focus of another window", window_event(EventType::WindowFocusLost, other),
         WindowEventEffect::None},
        {"minimised", window_event(EventType::WindowMinimized, ours), WindowEventEffect::None},
        {"key", key(EventType::KeyDown, ours, Scancode::Space), WindowEventEffect::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(window_event_effect(c.event, ours), c.effect);
    }
}

using ResetKeyboardTest = testing::CinematicWindowTest;

TEST_F(ResetKeyboardTest, ReleasesHeldKeysAndDropsOnlyQueuedKeyEvents) {
    ASSERT_TRUE(platform::push_event(key_down(Scancode::Space)));
    // Draining lets the platform take the press in, so Space is held and its event is gone. The W
    // press below stays queued: the reset must deal with both situations.
    drain_events();
    ASSERT_TRUE(platform::is_key_down(Scancode::Space));
    ASSERT_TRUE(platform::push_event(key_down(Scancode::W)));
    ASSERT_TRUE(platform::push_event(window_event(EventType::WindowFocusLost)));
    ASSERT_TRUE(platform::push_event(key(EventType::KeyUp, window.id(), Scancode::E)));

    reset_keyboard_input();

    EXPECT_FALSE(platform::is_key_down(Scancode::Space));
    EXPECT_FALSE(platform::is_key_down(Scancode::W));
    const std::vector<Event> left = drain_events();
    // One event left means that the queued W press and E release are gone, and also that releasing
    // Space left no release event behind. The focus event must survive, or the loop would miss the
    // change.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].type, EventType::WindowFocusLost);
}

TEST(CinematicInput, ControllerButtonsStandForTheKeysScenesHear) {
    using platform::ControllerButton;
    // A release of A still maps to Space, so a scene can hear the key go up, but it does not skip.
    // Start and B become Escape, which is not a skip key either. Y has no key, and an event that
    // is already a key is not mapped.
    const struct {
        Event event;
        std::optional<Scancode> key;
        bool skips;
    } cases[] = {
        {button(EventType::ControllerButtonDown, ControllerButton::A), Scancode::Space, true},
        {button(EventType::ControllerButtonUp, ControllerButton::A), Scancode::Space, false},
        {button(EventType::ControllerButtonDown, ControllerButton::Start), Scancode::Escape, false},
        {button(EventType::ControllerButtonDown, ControllerButton::B), Scancode::Escape, false},
        {button(EventType::ControllerButtonDown, ControllerButton::DpadUp), Scancode::Up, false},
        {button(EventType::ControllerButtonDown, ControllerButton::Y), std::nullopt, false},
        {key(EventType::KeyDown, ours, Scancode::Space), std::nullopt, false},
    };
    for (const auto& c : cases) {
        const std::optional<Event> mapped = cinematic_key_for_button(c.event, ours);
        // Ends the test on a mismatch, so *c.key below is read only when it holds a value.
        ASSERT_EQ(mapped.has_value(), c.key.has_value());
        if (mapped) {
            EXPECT_EQ(mapped->key.scancode, *c.key);
            EXPECT_EQ(mapped->window_id, ours) << "the cinematic's window hears it";
            EXPECT_EQ(is_skip_key(*mapped, ours), c.skips);
        }
    }
}

} // namespace
} // namespace korvalen
