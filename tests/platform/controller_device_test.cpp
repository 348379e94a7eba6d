/*
 * Drives a virtual controller and checks both the events it causes and the joined
 * controller_state. The fixture starts video, then controller support, and each test plugs in the
 * pad when it needs one. A test sets a button or axis on the pad, then reads the queue through
 * poll_all or of_type, which is also what brings the state up to date. Both helpers empty the
 * queue, so each check sees just what happened since the last one.
 */
#include "platform/controller.hpp"
#include "platform/events.hpp"
#include "platform/time.hpp"
#include "platform/virtual_controller.hpp"
#include "platform_fixture.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace korvalen::platform {
namespace {

// A controller plugged in through the system's own device path, with controller support on: what
// arrives is what a real controller would deliver.
class ControllerDeviceTest : public testing::VideoTest {
protected:
    void SetUp() override {
        // Video must be up before controller support starts. The final poll_all drops what
        // starting up queued, so that tests begin with an empty queue.
        VideoTest::SetUp();
        controllers.emplace();
        ASSERT_TRUE(controllers->ok()) << get_error();
        poll_all();
    }

    void TearDown() override {
        // Undone in the reverse order of setting up: the pad goes first, then the support that
        // opened it, then video.
        pad = VirtualController();
        controllers.reset();
        VideoTest::TearDown();
    }

    static std::vector<Event> poll_all() {
        std::vector<Event> events;
        Event event;
        while (poll_event(event)) {
            events.push_back(event);
        }
        return events;
    }

    // Drains the whole queue and keeps one type, so events of other types are lost. Two calls in a
    // row for different types would leave the second with nothing from before the first.
    static std::vector<Event> of_type(EventType type) {
        std::vector<Event> found;
        for (const Event& event : poll_all()) {
            if (event.type == type) {
                found.push_back(event);
            }
        }
        return found;
    }

    // Attaches a pad and consumes its ControllerAdded event. Exactly one is expected, so no other
    // such event may be waiting when this is called.
    void plug() {
        pad = VirtualController::attach();
        ASSERT_TRUE(pad) << get_error();
        const std::vector<Event> added = of_type(EventType::ControllerAdded);
        ASSERT_EQ(added.size(), 1u);
        EXPECT_EQ(added[0].controller.controller, pad.id());
    }

    // Optional so that a test can stop and restart controller support in its middle.
    std::optional<Controllers> controllers;
    VirtualController pad;
};

TEST_F(ControllerDeviceTest, EveryButtonArrivesAsItselfAndIsReleased) {
    constexpr std::uint32_t guide_hold_ms = 300;
    plug();
    // Walks the enumerators by number, which relies on the buttons being numbered from 0 without
    // gaps.
    for (std::size_t i = 0; i < controller_button_count; ++i) {
        const auto button = static_cast<ControllerButton>(i);
        SCOPED_TRACE(static_cast<int>(i));
        ASSERT_TRUE(pad.set_button(button, true)) << get_error();
        std::vector<Event> down = of_type(EventType::ControllerButtonDown);
        ASSERT_EQ(down.size(), 1u);
        EXPECT_EQ(down[0].controller.button, button);
        EXPECT_TRUE(down[0].controller.down);
        EXPECT_EQ(down[0].controller.controller, pad.id());
        EXPECT_TRUE(controller_state().button(button));
        ASSERT_TRUE(pad.set_button(button, false));
        if (button == ControllerButton::Guide) {
            delay(guide_hold_ms); // the system makes a quick tap of it last that long
        }
        EXPECT_EQ(of_type(EventType::ControllerButtonUp).size(), 1u);
        // Comparing the whole state also catches some other button or axis left set by this one.
        EXPECT_EQ(controller_state(), ControllerState{});
    }
}

TEST_F(ControllerDeviceTest, SticksAndTriggersKeepTheirRangesAndDirections) {
    plug();
    EXPECT_EQ(controller_state(), ControllerState{}) << "triggers rest at 0, not half way";
    const struct {
        ControllerAxis axis;
        float value;
    } cases[] = {
        {ControllerAxis::LeftX, -1.0f},      {ControllerAxis::LeftX, 1.0f},
        {ControllerAxis::LeftY, -1.0f},      {ControllerAxis::LeftY, 0.5f},
        {ControllerAxis::RightX, 0.25f},     {ControllerAxis::RightY, -0.75f},
        {ControllerAxis::LeftTrigger, 1.0f}, {ControllerAxis::RightTrigger, 0.5f},
    };
    // Each case starts with the axis at rest and an empty queue, so one set_axis must give exactly
    // one motion event.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.axis) << " at " << c.value);
        ASSERT_TRUE(pad.set_axis(c.axis, c.value)) << get_error();
        const std::vector<Event> moved = of_type(EventType::ControllerAxisMotion);
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(moved[0].controller.axis, c.axis);
        // The small tolerance leaves room for rounding on the way through the device.
        EXPECT_NEAR(moved[0].controller.value, c.value, 1e-4);
        EXPECT_NEAR(controller_state().axis(c.axis), c.value, 1e-4);
        // Back to rest, and the event of that move is thrown away. Otherwise the next case would
        // find two motion events instead of one.
        ASSERT_TRUE(pad.set_axis(c.axis, 0.0f));
        poll_all();
        EXPECT_NEAR(controller_state().axis(c.axis), 0.0f, 1e-4);
    }
}

TEST_F(ControllerDeviceTest, UnpluggingReleasesItAndPluggingInAgainWorks) {
    plug();
    // Kept because the pad loses this connection below, and the removal event must still name it.
    const std::uint32_t first = pad.id();
    // The stick and the button are deliberately left held, so the empty state after unplugging can
    // come only from the removal.
    ASSERT_TRUE(pad.set_axis(ControllerAxis::LeftY, -1.0f));
    ASSERT_TRUE(pad.set_button(ControllerButton::A, true));
    poll_all();
    ASSERT_TRUE(controller_state().button(ControllerButton::A));

    pad.detach();
    const std::vector<Event> removed = of_type(EventType::ControllerRemoved);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].controller.controller, first);
    EXPECT_EQ(controller_state(), ControllerState{});
    EXPECT_FALSE(pad.set_axis(ControllerAxis::LeftY, 1.0f)) << "nothing left to move";

    plug();
    // A new connection gets a new id, so late events of the old one can't be taken for it.
    EXPECT_NE(pad.id(), first);
    ASSERT_TRUE(pad.set_axis(ControllerAxis::RightX, 1.0f));
    poll_all();
    EXPECT_EQ(controller_state().axis(ControllerAxis::RightX), 1.0f);
}

TEST_F(ControllerDeviceTest, OnlyWhileSupportRunsAreControllersOpened) {
    // Stops the support that SetUp started, so the pad is attached while nobody opens controllers.
    controllers.reset();
    pad = VirtualController::attach();
    ASSERT_TRUE(pad) << get_error();
    ASSERT_TRUE(pad.set_button(ControllerButton::Start, true));
    for (const Event& event : poll_all()) {
        EXPECT_NE(event.type, EventType::ControllerAdded);
        EXPECT_NE(event.type, EventType::ControllerButtonDown);
    }

    // One plugged in before support starts is announced when it starts.
    controllers.emplace();
    ASSERT_EQ(of_type(EventType::ControllerAdded).size(), 1u);
    ASSERT_TRUE(pad.set_axis(ControllerAxis::LeftX, 1.0f));
    poll_all();
    EXPECT_EQ(controller_state().axis(ControllerAxis::LeftX), 1.0f);

    controllers.reset();
    // LeftX was still at 1 when support stopped, so the state must have been cleared by the stop.
    EXPECT_EQ(controller_state(), ControllerState{});
    // The pad itself still accepts the move, from 1 to -1, but with support stopped it must cause
    // no motion event.
    ASSERT_TRUE(pad.set_axis(ControllerAxis::LeftX, -1.0f));
    EXPECT_TRUE(of_type(EventType::ControllerAxisMotion).empty());
}

TEST_F(ControllerDeviceTest, OutlivingTheSystemIsSafe) {
    plug();
    controllers.reset();
    quit(); // the pad is destroyed after everything it used is gone
    EXPECT_FALSE(pad.set_button(ControllerButton::A, true));
    // Video is started again because TearDown still has to shut the fixture down.
    ASSERT_TRUE(init(Subsystem::Video)) << get_error();
}

} // namespace
} // namespace korvalen::platform
