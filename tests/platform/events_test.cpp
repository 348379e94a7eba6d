/*
 * Pushes made-up events into the queue and checks what comes out: the events themselves and the
 * keyboard, mouse, focus and controller state they leave behind. Small builders make the events,
 * and poll_all drains the queue. State changes when events are pumped, not when they are pushed,
 * so a test calls pump_events, or polls or flushes, before it looks at the state. The fixture
 * empties the queue first, which lets tests compare exact counts.
 */
#include "platform/events.hpp"
#include "platform/input.hpp"
#include "platform/time.hpp"
#include "platform_fixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvalen::platform {
namespace {

using testing::RendererTest;
using testing::VideoTest;

// The down flag is taken from the type, so the two can't disagree: KeyDown gives true, KeyUp
// false.
Event key(EventType type, std::uint32_t window, Scancode scancode, Keycode keycode,
          Keymod mod = Keymod::None, bool repeat = false) {
    Event event;
    event.type = type;
    event.window_id = window;
    event.key = {scancode, keycode, mod, type == EventType::KeyDown, repeat};
    return event;
}

// What the two numbers mean depends on the type: a position for WindowMoved, a width and height
// for the size events, and nothing for the focus events, which leave them at 0.
Event window_event(EventType type, std::uint32_t window, int data1 = 0, int data2 = 0) {
    Event event;
    event.type = type;
    event.window_id = window;
    event.window = {data1, data2};
    return event;
}

// As with keys, the down flag follows from the type. The click count is fixed at 1.
Event button(EventType type, std::uint32_t window, std::uint8_t which, float x, float y) {
    Event event;
    event.type = type;
    event.window_id = window;
    event.button = {which, type == EventType::MouseButtonDown, 1, x, y};
    return event;
}

// Reports the left button as held, so it describes a drag. The position and the relative move are
// given separately and are not checked against each other.
Event motion(std::uint32_t window, float x, float y, float xrel, float yrel) {
    Event event;
    event.type = EventType::MouseMotion;
    event.window_id = window;
    event.motion = {mouse_button_mask(mouse_button_left), x, y, xrel, yrel};
    return event;
}

// Returns the waiting events in the order they arrive and leaves the queue empty. Polling also
// pumps, so freshly pushed events are included and the input state is current afterwards.
std::vector<Event> poll_all() {
    std::vector<Event> events;
    Event event;
    while (poll_event(event)) {
        events.push_back(event);
    }
    return events;
}

// Compares the fields of several kinds of event whatever the type is, so a value that strays into
// a group the event does not use is noticed too. Timestamps are left out because the pushed events
// carry none; the caller checks those itself.
void expect_same(const Event& got, const Event& want) {
    EXPECT_EQ(got.type, want.type);
    EXPECT_EQ(got.window_id, want.window_id);
    EXPECT_EQ(got.key.scancode, want.key.scancode);
    EXPECT_EQ(got.key.key, want.key.key);
    EXPECT_EQ(got.key.mod, want.key.mod);
    EXPECT_EQ(got.key.down, want.key.down);
    EXPECT_EQ(got.key.repeat, want.key.repeat);
    EXPECT_EQ(got.button.button, want.button.button);
    EXPECT_EQ(got.button.down, want.button.down);
    EXPECT_EQ(got.button.clicks, want.button.clicks);
    EXPECT_EQ(got.button.x, want.button.x);
    EXPECT_EQ(got.button.y, want.button.y);
    EXPECT_EQ(got.motion.state, want.motion.state);
    EXPECT_EQ(got.motion.x, want.motion.x);
    EXPECT_EQ(got.motion.xrel, want.motion.xrel);
    EXPECT_EQ(got.motion.yrel, want.motion.yrel);
    EXPECT_EQ(got.wheel.x, want.wheel.x);
    EXPECT_EQ(got.wheel.y, want.wheel.y);
    EXPECT_EQ(got.wheel.flipped, want.wheel.flipped);
    EXPECT_EQ(got.window.data1, want.window.data1);
    EXPECT_EQ(got.window.data2, want.window.data2);
    EXPECT_EQ(got.text, want.text);
}

class EventTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        poll_all(); // whatever creating the window queued
    }
};

TEST_F(EventTest, PushedEventsComeBackInOrderWithTheirFieldsAndTimestamps) {
    const std::uint32_t id = window.id();
    Event wheel;
    wheel.type = EventType::MouseWheel;
    wheel.window_id = id;
    wheel.wheel = {0.0f, -1.5f, true, 3.0f, 4.0f};
    Event text;
    text.type = EventType::TextInput;
    text.window_id = id;
    text.text = "k7";
    Event reset;
    reset.type = EventType::RenderDeviceReset;
    reset.window_id = id; // the only window with a renderer
    Event quit_event;
    quit_event.type = EventType::Quit;
    const std::vector<Event> pushed = {
        key(EventType::KeyDown, id, Scancode::Space, Keycode::Space, Keymod::LeftShift),
        key(EventType::KeyDown, id, Scancode::Space, Keycode::Space, Keymod::None, true),
        key(EventType::KeyUp, id, Scancode::Space, Keycode::Space),
        text,
        button(EventType::MouseButtonDown, id, mouse_button_left, 10, 20),
        motion(id, 11, 22, 1, 2),
        button(EventType::MouseButtonUp, id, mouse_button_left, 11, 22),
        wheel,
        window_event(EventType::WindowFocusGained, id),
        window_event(EventType::WindowFocusLost, id),
        window_event(EventType::WindowMoved, id, 5, 6),
        window_event(EventType::WindowMinimized, id),
        window_event(EventType::WindowRestored, id),
        window_event(EventType::WindowPixelSizeChanged, id, 128, 96),
        window_event(EventType::WindowCloseRequested, id),
        reset,
        quit_event,
    };
    // These two readings enclose the pushing and polling. An event pushed without a timestamp must
    // get one that falls between them.
    const std::uint64_t before = ticks_ns();
    for (const Event& event : pushed) {
        ASSERT_TRUE(push_event(event)) << get_error();
    }
    const std::vector<Event> polled = poll_all();
    const std::uint64_t after = ticks_ns();

    // Equal counts first, since the loop below uses one index for both lists.
    ASSERT_EQ(polled.size(), pushed.size());
    std::uint64_t previous = 0;
    for (std::size_t i = 0; i < polled.size(); ++i) {
        SCOPED_TRACE(i);
        expect_same(polled[i], pushed[i]);
        // SDL2's own stamps are milliseconds, so allow one either side.
        EXPECT_GE(polled[i].timestamp_ns + 1'000'000, before);
        EXPECT_LE(polled[i].timestamp_ns, after + 1'000'000);
        // Stamps may be equal but must not run backwards along the queue.
        EXPECT_GE(polled[i].timestamp_ns, previous);
        previous = polled[i].timestamp_ns;
    }
}

TEST_F(EventTest, GivenTimestampSurvivesToTheMillisecond) {
    // Makes sure that the clock has passed 30 ms, so taking 25 ms off the unsigned value below
    // can't wrap round. At exactly 30 ms the event would be stamped 5 ms.
    delay(30);
    Event event = key(EventType::KeyDown, window.id(), Scancode::E, Keycode::E);
    event.timestamp_ns = ticks_ns() - 25'000'000;
    ASSERT_TRUE(push_event(event));
    const std::vector<Event> polled = poll_all();
    ASSERT_EQ(polled.size(), 1u);
    // The 2 ms tolerance is far smaller than the 25 ms the stamp lies in the past, so a stamp
    // replaced with the current time would fail.
    EXPECT_NEAR(static_cast<double>(polled[0].timestamp_ns),
                static_cast<double>(event.timestamp_ns), 2'000'000.0);
}

TEST_F(EventTest, LongTextArrivesWholeAcrossSeveralEvents) {
    Event text;
    text.type = EventType::TextInput;
    text.window_id = window.id();
    // Twelve rounds of 4 bytes make 48, more than the 32 that one SDL2 text event holds, so the
    // text has to be split.
    for (int i = 0; i < 12; ++i) {
        text.text += "\xC3\xA9"; // two bytes each, so a cut could fall inside one
        text.text += "ab";
    }
    ASSERT_TRUE(push_event(text));
    std::string joined;
    for (const Event& event : poll_all()) {
        ASSERT_EQ(event.type, EventType::TextInput);
        // In UTF-8 a byte whose top two bits are 10 continues a character. 0xC3 masks to 0xC0 and
        // passes, while 0xA9 masks to 0x80 and would show that a character was cut in two.
        ASSERT_NE(static_cast<unsigned char>(event.text.front()) & 0xC0, 0x80u);
        joined += event.text;
    }
    EXPECT_EQ(joined, text.text);
}

TEST_F(EventTest, FlushDropsOnlyTheRangeAndKeepsTheRestInOrder) {
    const std::uint32_t id = window.id();
    ASSERT_TRUE(push_event(key(EventType::KeyDown, id, Scancode::Space, Keycode::Space)));
    ASSERT_TRUE(push_event(button(EventType::MouseButtonDown, id, mouse_button_left, 1, 1)));
    ASSERT_TRUE(push_event(key(EventType::KeyUp, id, Scancode::Space, Keycode::Space)));
    ASSERT_TRUE(push_event(window_event(EventType::WindowFocusLost, id)));
    // Both ends of the range are included, so the press and the release go, and the two events of
    // other types stay.
    flush_events(EventType::KeyDown, EventType::KeyUp);
    const std::vector<Event> left = poll_all();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].type, EventType::MouseButtonDown);
    EXPECT_EQ(left[1].type, EventType::WindowFocusLost);
}

TEST_F(EventTest, KeyboardStateFollowsKeyEventsAsTheyArrive) {
    const std::uint32_t id = window.id();
    ASSERT_TRUE(push_event(key(EventType::KeyDown, id, Scancode::W, Keycode::W)));
    ASSERT_TRUE(push_event(key(EventType::KeyDown, id, Scancode::LeftShift, Keycode::LeftShift,
                               Keymod::LeftShift | Keymod::Num)));
    EXPECT_FALSE(is_key_down(Scancode::W)); // not pumped yet
    pump_events();
    // The state is current before the events are read, as with a real keyboard.
    EXPECT_TRUE(is_key_down(Scancode::W));
    EXPECT_TRUE(keyboard_state()[static_cast<std::size_t>(Scancode::LeftShift)]);
    EXPECT_EQ(mod_state(), Keymod::LeftShift | Keymod::Num);
    // Pumping updated the state without using up the events: both are still there to be read.
    EXPECT_EQ(poll_all().size(), 2u);

    ASSERT_TRUE(push_event(key(EventType::KeyUp, id, Scancode::W, Keycode::W)));
    // The release has been pushed but not pumped, so the flush itself must let it reach the
    // keyboard state before dropping it.
    flush_events(EventType::KeyDown, EventType::KeyUp);
    EXPECT_FALSE(is_key_down(Scancode::W)); // a flushed release still released the key
    // Shift was pressed and never released, so flushing must not clear it along with W.
    EXPECT_TRUE(is_key_down(Scancode::LeftShift));
}

// Sets only the type and the controller id. Callers fill in the axis or the button themselves.
Event controller_event(EventType type, std::uint32_t controller) {
    Event event;
    event.type = type;
    event.controller.controller = controller;
    return event;
}

TEST_F(EventTest, ControllerStateJoinsEveryControllerAndForgetsAnUnpluggedOne) {
    const auto axis = [](std::uint32_t controller, ControllerAxis which, float value) {
        Event event = controller_event(EventType::ControllerAxisMotion, controller);
        event.controller.axis = which;
        event.controller.value = value;
        return event;
    };
    // Within this test the name hides the button function above.
    Event button = controller_event(EventType::ControllerButtonDown, 2);
    button.controller.button = ControllerButton::DpadLeft;
    button.controller.down = true;
    // Controller 1 is announced first, while controller 2 simply starts sending. The state takes
    // in both by their ids.
    for (const Event& event :
         {controller_event(EventType::ControllerAdded, 1), axis(1, ControllerAxis::LeftX, -0.25f),
          axis(2, ControllerAxis::LeftX, 0.75f), axis(1, ControllerAxis::RightTrigger, 1.0f),
          button}) {
        ASSERT_TRUE(push_event(event));
    }
    const std::vector<Event> events = poll_all();
    ASSERT_EQ(events.size(), 5u);
    // Index 2 is the LeftX motion of controller 2. Events carry their own controller's value, and
    // joining happens only in the state.
    EXPECT_EQ(events[2].controller.value, 0.75f);
    ControllerState state = controller_state();
    // Of -0.25 and 0.75 the one further from 0 wins, whatever its sign.
    EXPECT_EQ(state.axis(ControllerAxis::LeftX), 0.75f); // the one pushed furthest
    EXPECT_EQ(state.axis(ControllerAxis::RightTrigger), 1.0f);
    EXPECT_TRUE(state.button(ControllerButton::DpadLeft));

    ASSERT_TRUE(push_event(controller_event(EventType::ControllerRemoved, 2)));
    poll_all();
    state = controller_state();
    // With controller 2 gone the axis falls back to the value of controller 1, so values must be
    // remembered for each controller and not only as the joined result.
    EXPECT_EQ(state.axis(ControllerAxis::LeftX), -0.25f);
    EXPECT_FALSE(state.button(ControllerButton::DpadLeft));
    ASSERT_TRUE(push_event(controller_event(EventType::ControllerRemoved, 1)));
    poll_all();
    // Once the last controller is removed, its trigger and stick must not stay behind in the
    // state.
    EXPECT_EQ(controller_state(), ControllerState{});
}

TEST(ControllerSupport, StartsAndStopsWithoutAController) {
    ASSERT_TRUE(init(Subsystem::Video)) << get_error();
    {
        // The inner block ends controller support before quit stops the platform it runs on.
        const Controllers controllers;
        EXPECT_TRUE(controllers.ok()) << get_error();
        pump_events();
        EXPECT_EQ(controller_state(), ControllerState{});
    }
    quit();
}

TEST_F(EventTest, ResetKeyboardReleasesHeldKeysWithKeyUpEvents) {
    const std::uint32_t id = window.id();
    // The window gets the keyboard focus first, as the releases checked below must carry its id.
    ASSERT_TRUE(push_event(window_event(EventType::WindowFocusGained, id)));
    ASSERT_TRUE(push_event(key(EventType::KeyDown, id, Scancode::Return, Keycode::Return)));
    ASSERT_TRUE(push_event(key(EventType::KeyDown, id, Scancode::Up, Keycode::Up)));
    // One focus event and two presses. Reading them here leaves the queue holding only what
    // reset_keyboard adds.
    EXPECT_EQ(poll_all().size(), 3u);
    reset_keyboard();
    // The state is already clear before the releases are polled.
    EXPECT_FALSE(is_key_down(Scancode::Return));
    EXPECT_FALSE(is_key_down(Scancode::Up));
    const std::vector<Event> releases = poll_all();
    ASSERT_EQ(releases.size(), 2u);
    for (const Event& event : releases) {
        EXPECT_EQ(event.type, EventType::KeyUp);
        EXPECT_EQ(event.window_id, id);
    }
    // Return was pressed before Up, and the releases are expected in that order.
    EXPECT_EQ(releases[0].key.scancode, Scancode::Return);
    EXPECT_EQ(releases[1].key.scancode, Scancode::Up);
    EXPECT_EQ(releases[1].key.key, Keycode::Up);
}

TEST_F(EventTest, FocusFollowsFocusEvents) {
    const std::uint32_t id = window.id();
    ASSERT_TRUE(push_event(window_event(EventType::WindowFocusGained, id)));
    pump_events();
    EXPECT_TRUE(window.has_keyboard_focus());
    EXPECT_TRUE(has_any(window.flags(), WindowFlags::InputFocus));
    EXPECT_EQ(keyboard_focus(), id);
    // Losing focus somewhere else leaves this window's focus alone.
    ASSERT_TRUE(push_event(window_event(EventType::WindowFocusLost, id + 100)));
    pump_events();
    EXPECT_TRUE(window.has_keyboard_focus());
    ASSERT_TRUE(push_event(window_event(EventType::WindowFocusLost, id)));
    pump_events();
    EXPECT_FALSE(window.has_keyboard_focus());
    // 0 means that no window has the focus.
    EXPECT_EQ(keyboard_focus(), 0u);
}

TEST_F(EventTest, MouseStateFollowsButtonsAndAccumulatesMotion) {
    const std::uint32_t id = window.id();
    // Called for its effect: reading clears the motion gathered so far, so the sums below start
    // from 0.
    relative_mouse_state();
    ASSERT_TRUE(push_event(button(EventType::MouseButtonDown, id, mouse_button_left, 5, 6)));
    ASSERT_TRUE(push_event(motion(id, 8, 6, 3, 0)));
    ASSERT_TRUE(push_event(motion(id, 7, 10, -1, 4)));
    pump_events();
    const MouseState state = mouse_state();
    EXPECT_EQ(state.buttons, mouse_button_mask(mouse_button_left));
    EXPECT_EQ(state.x, 7.0f);
    EXPECT_EQ(state.y, 10.0f);
    // The relative moves add up, 3 - 1 = 2 across and 0 + 4 = 4 down, while mouse_state above
    // gives just the latest position.
    const MouseState relative = relative_mouse_state();
    EXPECT_EQ(relative.x, 2.0f);
    EXPECT_EQ(relative.y, 4.0f);
    EXPECT_EQ(relative_mouse_state().x, 0.0f); // reading cleared it

    ASSERT_TRUE(push_event(button(EventType::MouseButtonUp, id, mouse_button_left, 7, 10)));
    pump_events();
    // The release clears the button bit that the press had set.
    EXPECT_EQ(mouse_state().buttons, 0u);
}

TEST_F(EventTest, WindowEventsOfAResizeKeepTheirSize) {
    ASSERT_TRUE(push_event(window_event(EventType::WindowResized, window.id(), 64, 48)));
    const std::vector<Event> polled = poll_all();
    // The pixel size did not change, so no pixel-size event follows.
    ASSERT_EQ(polled.size(), 1u);
    EXPECT_EQ(polled[0].type, EventType::WindowResized);
    EXPECT_EQ(polled[0].window.data1, 64);
    EXPECT_EQ(polled[0].window.data2, 48);
}

// The key is pumped but never polled, so at quit there is both a key held down and an event still
// queued.
TEST_F(VideoTest, QuitForgetsQueuedEventsAndInputState) {
    ASSERT_TRUE(push_event(key(EventType::KeyDown, 1, Scancode::A, Keycode::A)));
    pump_events();
    ASSERT_TRUE(is_key_down(Scancode::A));
    quit();
    EXPECT_FALSE(is_key_down(Scancode::A));
    Event event;
    EXPECT_FALSE(poll_event(event));
    // With everything stopped, a push is refused instead of being kept for the next start.
    EXPECT_FALSE(push_event(event));
    // Started again to show that the old key press does not reappear in the new queue, and so that
    // the fixture has something to shut down.
    ASSERT_TRUE(init(Subsystem::Video));
    EXPECT_FALSE(poll_event(event));
}

} // namespace
} // namespace korvalen::platform
