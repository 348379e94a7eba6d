/*
 * Plays with a virtual controller and checks what the game makes of it: movement intent, fire
 * input and the camera's walk. Each test tilts an axis, which also drains the event queue, then
 * runs a frame and reads the result. Time comes from a clock the fixture moves by hand, so the
 * turning speed does not depend on the machine that runs the tests.
 */
#include "input_fixture.hpp"
#include "platform/controller.hpp"
#include "platform/virtual_controller.hpp"
#include "support/controller_input.hpp"

#include <gtest/gtest.h>
#include <optional>

namespace korvalen {
namespace {

using platform::ControllerAxis;
using platform::Scancode;

// Play with a controller plugged in through the system's device path, as the game runs it:
// controller support on, the pad announced, opened and read by the input controller.
class PluggedControllerTest : public test::InputTest {
protected:
    // The controller support has to exist before a pad is attached, and the clock is replaced
    // before the first frame so that no real time gets in.
    void SetUp() override {
        InputTest::SetUp();
        controllers.emplace();
        ASSERT_TRUE(controllers->ok()) << platform::get_error();
        plug();
        input->set_clock([this] { return now_ns; });
        focus();
        frame(); // captured from here on
    }

    // Takes things down in reverse: the pad goes before the controller support it was attached
    // under, and the base fixture last.
    void TearDown() override {
        pad = platform::VirtualController();
        controllers.reset();
        InputTest::TearDown();
    }

    void plug() {
        pad = platform::VirtualController::attach();
        ASSERT_TRUE(pad) << platform::get_error();
        drain();
    }

    // An ASSERT only leaves the function it stands in, so after a failed set_axis the test itself
    // goes on.
    void tilt(ControllerAxis axis, float value) {
        ASSERT_TRUE(pad.set_axis(axis, value)) << platform::get_error();
        drain();
    }

    // One frame a tenth of a second after the last.
    MovementIntent pad_frame() {
        now_ns += 100'000'000;
        frame(true, 0.0);
        return intent();
    }

    std::optional<platform::Controllers> controllers;
    platform::VirtualController pad;
    std::uint64_t now_ns = 1'000'000'000;
};

TEST_F(PluggedControllerTest, SticksMoveStrafeAndTurnLikeTheKeysAndMouse) {
    for (const testing_support::StickCase& c : testing_support::stick_cases) {
        SCOPED_TRACE(c.name);
        tilt(ControllerAxis::LeftX, c.left_x);
        tilt(ControllerAxis::LeftY, c.left_y);
        tilt(ControllerAxis::RightX, c.right_x);
        const MovementIntent got = pad_frame();
        EXPECT_NEAR(got.forward, c.forward, 1e-4);
        EXPECT_NEAR(got.strafe, c.strafe, 1e-4);
        EXPECT_NEAR(got.mouse_dx, c.mouse_dx, 1e-2);
        // The right stick turns through mouse_dx, as a mouse does, and leaves the turn of the keys
        // at zero.
        EXPECT_EQ(got.turn, 0.0);
    }

    // The keys give the same intent at full tilt.
    tilt(ControllerAxis::LeftY, 0.0f);
    tilt(ControllerAxis::RightX, 0.0f);
    send(key(Scancode::W, true));
    send(key(Scancode::A, true));
    const MovementIntent keys = pad_frame();
    EXPECT_EQ(keys.forward, 1.0);
    EXPECT_EQ(keys.strafe, -1.0);
}

TEST_F(PluggedControllerTest, TheStickWalksTheCamera) {
    // Pushing the stick forward is the negative direction of its Y axis.
    tilt(ControllerAxis::LeftY, -1.0f);
    frame();
    EXPECT_GT(camera.x, 0.0); // walking along +x, as with W
}

TEST_F(PluggedControllerTest, RightTriggerFires) {
    // A light pull to 0.4 must not fire; only the full pull sets both flags.
    tilt(ControllerAxis::RightTrigger, 0.4f);
    pad_frame();
    EXPECT_EQ(input->read_fire(), FireInput{});
    tilt(ControllerAxis::RightTrigger, 1.0f);
    pad_frame();
    EXPECT_EQ(input->read_fire(), (FireInput{true, true}));
    tilt(ControllerAxis::RightTrigger, 0.0f);
    pad_frame();
    EXPECT_EQ(input->read_fire(), FireInput{});
}

TEST_F(PluggedControllerTest, UnpluggingStopsEverythingAndANewPlugPlays) {
    tilt(ControllerAxis::LeftY, -1.0f);
    tilt(ControllerAxis::RightTrigger, 1.0f);
    EXPECT_EQ(pad_frame().forward, 1.0);
    // Stick and trigger are still fully tilted when the pad goes, so no centring or release comes
    // from the device and the input has to drop both itself.
    pad.detach();
    drain();
    EXPECT_EQ(pad_frame().forward, 0.0);
    EXPECT_FALSE(input->read_fire().held);

    plug();
    tilt(ControllerAxis::LeftX, 1.0f);
    EXPECT_NEAR(pad_frame().strafe, 1.0, 1e-4);
}

} // namespace
} // namespace korvalen
