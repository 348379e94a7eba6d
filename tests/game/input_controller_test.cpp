/*
 * Checks how device events, per-frame updates and hand-overs turn into mouse capture, movement
 * intents and fire state. Tests queue events through the fixture, which passes them to the
 * controller, then run a frame and read the intent, the camera or the fire state. Order matters:
 * the window has to gain focus and a frame has to start the capture before modern input counts. A
 * key, button or trigger still held across a hand-over stays dead until it is released and pressed
 * again. The controller and classic groups repeat these rules with their own setup.
 */
#include "input_fixture.hpp"
#include "platform/input.hpp"
#include "support/controller_input.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace korvalen {
namespace {

using platform::Scancode;
using test::InputTest;

// Reading is not passive: read_fire clears the press, so each call consumes it and a second call
// in a row gives false even while the button stays down.
bool fire_pressed(InputController& input) {
    return input.read_fire().pressed;
}

TEST_F(InputTest, ModernCaptureFollowsFocusAndGameplay) {
    focus();
    ASSERT_TRUE(frame());
    EXPECT_TRUE(window.relative_mouse_mode());
    // The update still succeeds with gameplay off; only the capture is given up, and the next
    // gameplay frame takes it back without a new focus event.
    ASSERT_TRUE(frame(false)); // a menu or interface takes over
    EXPECT_FALSE(window.relative_mouse_mode());
    ASSERT_TRUE(frame());
    EXPECT_TRUE(window.relative_mouse_mode());
    send(event(platform::EventType::WindowFocusLost));
    ASSERT_TRUE(frame());
    EXPECT_FALSE(window.relative_mouse_mode());
    // Called directly because frame() passes true as the first argument in every call.
    EXPECT_TRUE(input->update(false, true));
    EXPECT_FALSE(window.relative_mouse_mode());
}

TEST_F(InputTest, ClickThatFocusesTheWindowDoesNotFire) {
    // Focus and click are both sent before any frame, so the button is already down when the first
    // update begins the capture.
    send(event(platform::EventType::WindowFocusGained));
    send(click(true));
    frame(); // capture starts with the button still down
    EXPECT_FALSE(fire_pressed(*input));
    // A second frame shows that waiting longer does not bring the held button to life; it takes a
    // release.
    frame();
    const FireInput fire = input->read_fire();
    EXPECT_FALSE(fire.held);
    EXPECT_FALSE(fire.pressed);
    // Release and press arrive between two frames. The release ends the wait and the press after
    // it counts, although one update covers both.
    send(click(false));
    send(click(true));
    frame();
    const FireInput next = input->read_fire();
    EXPECT_TRUE(next.held);
    EXPECT_TRUE(next.pressed);
    EXPECT_FALSE(fire_pressed(*input)); // reading cleared it
}

TEST_F(InputTest, ClickOnAnInterfaceIsIgnoredUntilReleased) {
    focus();
    frame();
    frame();
    // The false marks this click as arriving while gameplay does not take keys, so the button
    // counts as held elsewhere and the next frame must not fire.
    send(click(true), false);
    frame();
    EXPECT_FALSE(input->read_fire().held);
    send(click(false));
    send(click(true));
    // No frame runs after the new press: fire state changes as soon as the event is handled, not
    // at the next update.
    EXPECT_TRUE(input->read_fire().pressed);
}

TEST_F(InputTest, KeyHeldAcrossAHandOverWaitsForItsRelease) {
    focus();
    frame();
    send(key(Scancode::W, true));
    frame();
    EXPECT_GT(camera.x, 0.0); // walking along +x
    input->reset_input();     // the in-game menu closes, W still held
    // Taken after the hand-over, so the exact comparison below catches even the smallest step made
    // while W is still down.
    const double x = camera.x;
    // Two frames are needed to prove the wait: the first starts the capture again, the second
    // would be the first to walk if the held key were let through.
    frame();
    frame();
    EXPECT_EQ(camera.x, x);
    send(key(Scancode::W, false));
    send(key(Scancode::W, true));
    frame();
    EXPECT_GT(camera.x, x);
}

TEST_F(InputTest, ModernKeysAndMouseMakeTheIntent) {
    focus();
    frame();
    send(key(Scancode::W, true));
    send(key(Scancode::A, true));
    send(key(Scancode::LeftShift, true));
    send(key(Scancode::LeftCtrl, true));
    send(mouse_motion(100.0f));
    // With a dt of 0 the walk covers no distance, but the mouse turn does not depend on dt: 100
    // counts turn the camera by -0.3, or 0.003 radians per count to the right.
    frame(true, 0.0);
    ASSERT_TRUE(input->movement());
    const MovementIntent intent = *input->movement();
    EXPECT_EQ(intent.forward, 1.0);
    EXPECT_EQ(intent.strafe, -1.0);
    EXPECT_EQ(intent.turn, 0.0);
    // Mouse turning travels in its own field, so turn stays 0 here; turn is what the arrow keys
    // fill in the classic scheme.
    EXPECT_EQ(intent.mouse_dx, 100.0);
    EXPECT_TRUE(intent.run);
    EXPECT_TRUE(intent.crouch);
    EXPECT_NEAR(camera.angle, -0.3, 1e-9);
}

TEST_F(InputTest, RunningIsReportedOnlyWhileStandingAndMoving) {
    focus();
    frame();
    // Shift alone sets no movement, so the report must stay false until W adds a direction.
    send(key(Scancode::LeftShift, true));
    frame();
    EXPECT_FALSE(moved.running); // not moving
    send(key(Scancode::W, true));
    frame();
    EXPECT_TRUE(moved.running);
    EXPECT_GT(moved.distance, 0.0);
    // Shift and W stay down from here on, so crouching is the only thing that can end the running
    // report.
    camera.eye_height = 120.0;
    send(key(Scancode::LeftCtrl, true));
    frame();
    EXPECT_FALSE(moved.running);
}

TEST_F(InputTest, ControlsFileKeysAndMouseFeelMakeTheIntent) {
    ControlsConfig controls;
    controls.keys[static_cast<std::size_t>(GameAction::Forward)] = {Scancode::Up, Scancode::Kp8};
    controls.keys[static_cast<std::size_t>(GameAction::Run)] = {Scancode::LeftAlt};
    controls.mouse_sensitivity_x = 0.5;
    // Set before the window has focus, so the frame after focus() starts the capture with the new
    // bindings already in place.
    input->set_controls(controls);
    focus();
    frame();
    send(key(Scancode::W, true)); // no longer bound
    send(key(Scancode::LeftShift, true));
    send(mouse_motion(100.0f));
    frame(true, 0.0);
    EXPECT_EQ(intent().forward, 0.0);
    EXPECT_FALSE(intent().run);
    EXPECT_EQ(intent().mouse_dx, 50.0); // recorded scaled, so a replay turns the same
    // Kp8 is the second of the two keys given to Forward; it has to work without the first one.
    send(key(Scancode::Kp8, true));
    send(key(Scancode::LeftAlt, true));
    frame(true, 0.0);
    EXPECT_EQ(intent().forward, 1.0);
    EXPECT_TRUE(intent().run);

    // A newly bound key held when the capture starts waits for its release, like today's keys.
    input->reset_input();
    frame();
    frame();
    EXPECT_EQ(intent().forward, 0.0);
    send(key(Scancode::Kp8, false));
    // Up is the other key of the same action. It was not held over the hand-over, so its press
    // counts at once after Kp8 is let go.
    send(key(Scancode::Up, true));
    frame();
    EXPECT_EQ(intent().forward, 1.0);
}

// A controller on top of the modern scheme, with a clock the test moves.
class ControllerInputTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // The lambda reads now_ns on each call, so a test moves time just by changing the member.
        // It is installed before the first frame so that elapsed time is measured on this clock
        // from the start.
        input->set_clock([this] { return now_ns; });
        focus();
        frame(); // captured from here on
    }

    // Controller events carry a device number instead of the window id. The helpers use 7
    // throughout, and the unplugging test has to name the same number. Values run from -1 to 1,
    // and a negative LeftY is forward.
    void tilt(platform::ControllerAxis axis, float value) {
        platform::Event e;
        e.type = platform::EventType::ControllerAxisMotion;
        e.controller.controller = 7;
        e.controller.axis = axis;
        e.controller.value = value;
        send(e);
    }

    void press(platform::ControllerButton button, bool down) {
        platform::Event e;
        e.type = down ? platform::EventType::ControllerButtonDown
                      : platform::EventType::ControllerButtonUp;
        e.controller.controller = 7;
        e.controller.button = button;
        e.controller.down = down;
        send(e);
    }

    // One frame a tenth of a second after the last.
    MovementIntent pad_frame() {
        // The clock moves before the frame, so the update sees 0.1 s pass and can turn a stick
        // tilt into a turn. The dt given to frame() stays 0, because these tests read the intent
        // and not the camera's position.
        now_ns += 100'000'000;
        frame(true, 0.0);
        return intent();
    }

    std::uint64_t now_ns = 1'000'000'000;
};

TEST_F(ControllerInputTest, SticksBeyondTheDeadZoneMoveStrafeAndTurn) {
    using platform::ControllerAxis;
    // Axes keep their last value, so each case sets all three of them; otherwise the tilt of one
    // case would leak into the next.
    for (const testing_support::StickCase& c : testing_support::stick_cases) {
        SCOPED_TRACE(c.name);
        tilt(ControllerAxis::LeftX, c.left_x);
        tilt(ControllerAxis::LeftY, c.left_y);
        tilt(ControllerAxis::RightX, c.right_x);
        const MovementIntent got = pad_frame();
        EXPECT_NEAR(got.forward, c.forward, 1e-6);
        EXPECT_NEAR(got.strafe, c.strafe, 1e-6);
        // Stick turning comes out as mouse motion, not as turn, so it goes through the same path
        // as the mouse.
        EXPECT_NEAR(got.mouse_dx, c.mouse_dx, 1e-4);
        EXPECT_EQ(got.turn, 0.0);
    }
}

TEST_F(ControllerInputTest, SettingsScaleTheTurnAndMoveTheDeadZone) {
    using platform::ControllerAxis;
    ControlsConfig controls;
    controls.controller_sensitivity = 2.0;
    controls.controller_dead_zone = 0.0;
    input->set_controls(controls);
    frame(); // set_controls hands over: capture again
    tilt(ControllerAxis::RightX, 0.5f);
    // With the default dead zone moved to 0, even this slight tilt counts: -0.1 on LeftY becomes
    // 0.1 forward.
    tilt(ControllerAxis::LeftY, -0.1f);
    const MovementIntent got = pad_frame();
    // Half a tilt at sensitivity 2.0 over the 0.1 s of pad_frame gives 80, which is 800 per
    // second.
    EXPECT_NEAR(got.mouse_dx, 80.0, 1e-4);
    EXPECT_NEAR(got.forward, 0.1, 1e-6);
}

TEST_F(ControllerInputTest, StickAddsToTheKeysWithinTheRange) {
    send(key(Scancode::W, true));
    tilt(platform::ControllerAxis::LeftY, -1.0f);
    tilt(platform::ControllerAxis::LeftX, -1.0f);
    press(platform::ControllerButton::LeftStick, true);
    const MovementIntent got = pad_frame();
    // W gives 1.0 and the stick adds its own share, but the sum is held at 1.0, so the two
    // together are no faster than one.
    EXPECT_EQ(got.forward, 1.0);
    EXPECT_LT(got.strafe, -0.5);
    EXPECT_TRUE(got.run);
}

TEST_F(ControllerInputTest, RightTriggerFiresAndWaitsForReleaseAfterAHandOver) {
    using platform::ControllerAxis;
    tilt(ControllerAxis::RightTrigger, 0.4f); // not yet half way
    pad_frame();
    EXPECT_EQ(input->read_fire(), FireInput{});
    tilt(ControllerAxis::RightTrigger, 0.9f);
    pad_frame();
    // The trigger acts as a button: crossing the threshold gives one press, and the next read
    // reports it only as held.
    EXPECT_EQ(input->read_fire(), (FireInput{true, true}));
    pad_frame();
    EXPECT_EQ(input->read_fire(), (FireInput{true, false}));

    input->reset_input(); // a menu closes with the trigger still pulled
    // This frame takes the capture again with the trigger still at 0.9, which is what puts it into
    // the waiting state.
    frame();
    pad_frame();
    EXPECT_EQ(input->read_fire(), FireInput{});
    tilt(ControllerAxis::RightTrigger, 0.0f);
    pad_frame();
    tilt(ControllerAxis::RightTrigger, 1.0f);
    pad_frame();
    EXPECT_EQ(input->read_fire(), (FireInput{true, true}));
}

TEST_F(ControllerInputTest, NothingMovesOutsideGameplay) {
    tilt(platform::ControllerAxis::LeftY, -1.0f);
    tilt(platform::ControllerAxis::RightTrigger, 1.0f);
    // The clock is stepped by hand because pad_frame always runs its frame with gameplay on.
    now_ns += 100'000'000;
    frame(false, 0.0);
    EXPECT_EQ(intent().forward, 0.0);
    EXPECT_FALSE(input->read_fire().held);
}

TEST_F(ControllerInputTest, UnpluggingReleasesEverything) {
    tilt(platform::ControllerAxis::LeftY, -1.0f);
    EXPECT_EQ(pad_frame().forward, 1.0);
    platform::Event removed;
    removed.type = platform::EventType::ControllerRemoved;
    removed.controller.controller = 7;
    // No axis event ever centres the stick, so the drop to 0 can only come from the removal
    // itself.
    send(removed);
    EXPECT_EQ(pad_frame().forward, 0.0);
}

class ClassicInputTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // The scheme is chosen before focus and the first frame, so the capture that starts there
        // is already a classic one.
        input->set_control_scheme(ControlScheme::Classic);
        focus();
        frame(); // classic input is captured from here on
    }

    // No frame runs between the presses, so the next update sees the keys down together.
    void hold(std::initializer_list<Scancode> keys) {
        for (const Scancode k : keys) {
            send(key(k, true));
        }
    }
};

// The result depends on which keys are down, not on the order they were pressed: Up then Down and
// Down then Up both give -1. A left turn is positive and a right turn negative.
TEST_F(ClassicInputTest, DownBeatsUpAndRightBeatsLeft) {
    const struct {
        std::vector<Scancode> keys;
        double forward;
        double turn;
    } cases[] = {
        {{Scancode::Up}, 1, 0},
        {{Scancode::Down}, -1, 0},
        {{Scancode::Up, Scancode::Down}, -1, 0},
        {{Scancode::Down, Scancode::Up}, -1, 0},
        {{Scancode::Left}, 0, 1},
        {{Scancode::Right}, 0, -1},
        {{Scancode::Left, Scancode::Right}, 0, -1},
        {{Scancode::W, Scancode::A}, 0, 0}, // the modern keys mean nothing here
    };
    for (const auto& c : cases) {
        // Clears the state of the case before, and the keys are also released at the end of each
        // round, so no key is still held when the next case presses it.
        input->reset_input();
        for (const Scancode k : c.keys) {
            send(key(k, true));
        }
        frame(true, 0.0);
        EXPECT_EQ(intent().forward, c.forward);
        EXPECT_EQ(intent().turn, c.turn);
        EXPECT_EQ(intent().strafe, 0.0);
        for (const Scancode k : c.keys) {
            send(key(k, false));
        }
    }
}

TEST_F(ClassicInputTest, AltRunsAndSpaceCrouches) {
    hold({Scancode::LeftAlt, Scancode::Space});
    frame(true, 0.0);
    EXPECT_TRUE(intent().run);
    EXPECT_TRUE(intent().crouch);
}

TEST_F(ClassicInputTest, ReturnOrCtrlUpFires) {
    // send() returns true just for an event that begins a classic fire press, so its result is
    // part of what is tested here.
    EXPECT_TRUE(send(key(Scancode::Return, true)));
    EXPECT_FALSE(send(key(Scancode::Return, true, true))); // repeats are not presses
    FireInput fire = input->read_fire();
    EXPECT_TRUE(fire.held);
    EXPECT_TRUE(fire.pressed);
    EXPECT_FALSE(input->read_fire().pressed);
    send(key(Scancode::Return, false));
    EXPECT_FALSE(input->read_fire().held);

    // Ctrl alone is no shot; the press is reported by whichever event completes the pair, here Up.
    EXPECT_FALSE(send(key(Scancode::LeftCtrl, true)));
    EXPECT_TRUE(send(key(Scancode::Up, true)));
    EXPECT_TRUE(input->read_fire().held);
    // Return on top of Ctrl+Up is no new press.
    EXPECT_FALSE(send(key(Scancode::Return, true)));
}

TEST_F(ClassicInputTest, FireUsedByATerminalWaitsForRelease) {
    ASSERT_TRUE(send(key(Scancode::Return, true)));
    // Drops both the held state and the unread press. Return is still physically down, so the
    // frame that follows must not pick it up again.
    input->suppress_fire(); // a terminal took it
    frame();
    FireInput fire = input->read_fire();
    EXPECT_FALSE(fire.held);
    EXPECT_FALSE(fire.pressed);
    send(key(Scancode::Return, false));
    EXPECT_TRUE(send(key(Scancode::Return, true)));
    fire = input->read_fire();
    EXPECT_TRUE(fire.held);
    EXPECT_TRUE(fire.pressed);
}

TEST_F(ClassicInputTest, KeysPressedWhileGameplayIsBlockedDoNothing) {
    // The false means gameplay does not take keys. Such presses are not stored for later: both
    // keys are still down in the gameplay frame below and yet nothing moves or fires.
    EXPECT_FALSE(send(key(Scancode::Return, true), false));
    send(key(Scancode::Up, true), false);
    frame(true, 0.0);
    EXPECT_EQ(intent().forward, 0.0);
    EXPECT_FALSE(input->read_fire().held);
}

TEST_F(ClassicInputTest, LosingFocusOrGameplayForgetsTheKeys) {
    hold({Scancode::Up});
    // Up is never released by an event, so only the loss of focus can have cleared it when the
    // frame below finds no movement.
    send(event(platform::EventType::WindowFocusLost));
    send(event(platform::EventType::WindowFocusGained));
    frame(true, 0.0);
    EXPECT_EQ(intent().forward, 0.0);

    hold({Scancode::Left});
    frame(false, 0.0); // an interface took over: nothing moves, nothing is kept
    frame(true, 0.0);
    EXPECT_EQ(intent().turn, 0.0);
    // Classic play leaves the mouse alone: the capture takes keys without switching to relative
    // mode.
    EXPECT_FALSE(window.relative_mouse_mode());
}

} // namespace
} // namespace korvalen
