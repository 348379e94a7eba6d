/*
 * Checks the elevator cinematic from its stepped state up to the window that plays it. Tests of
 * the ride build a state with elevator_start and call elevator_step on it, reading position, level
 * and moving; they need no window. The resource tests load from a data directory, replacing the
 * cabin file in a temporary copy for the bad cases. The sound tests record callbacks in a
 * SoundLog, first through the tracker alone and then through the whole cinematic, where queued
 * window events steer the focus.
 */
#include "cinematic_fixture.hpp"
#include "cinematics/cinematic_screen.hpp"
#include "cinematics/elevator_ride.hpp"
#include "platform/input.hpp"
#include "support/installation.hpp"
#include "support/temp_dir.hpp"
#include "synth/file_out.hpp"
#include "synth/spr_writer.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using testing_support::copy_installation;
using testing_support::shared_installation;
using testing_support::TempDir;

constexpr std::uint8_t shaft_index = 1;
constexpr std::uint8_t cabin_index = 7;

// A plain shaft and a solid cabin, so the cabin's drawn box can be read off the canvas.
ElevatorResources solid_resources() {
    ElevatorResources resources;
    for (std::uint32_t i = 0; i < 256; ++i) {
        resources.palette[i] = (i << 24) | (i << 16) | (i << 8) | 0xFFu;
    }
    resources.shaft.assign(cinematic_pixel_count, shaft_index);
    resources.cabin.width = 97;
    resources.cabin.height = 105;
    resources.cabin.pixels.assign(97 * 105, cabin_index);
    return resources;
}

struct Ride {
    std::vector<int> drawn; // positions the cabin was drawn at, in order
    std::vector<int> levels;
    std::vector<bool> moving;
    int end_position = 0;
    int steps = 0;
};

// Takes the state by value, so the caller's start state stays as it was. The position is read
// before the step because that is the one the step draws; level and moving are read after it. The
// move past the target shows up only in end_position, taken on the step that goes from state 2 to
// 3. The cap of 10,000 ends a ride that would not finish.
Ride ride(const ElevatorResources& resources, ElevatorState state) {
    Ride seen;
    while (state.state != elevator_finished && seen.steps < 10'000) {
        const bool travelling = state.state == 2;
        if (travelling) {
            seen.drawn.push_back(state.position);
        }
        elevator_step(state, resources);
        ++seen.steps;
        seen.levels.push_back(state.level);
        seen.moving.push_back(state.moving);
        if (travelling && state.state == 3) {
            seen.end_position = state.position;
        }
    }
    return seen;
}

// One floor gives a trip of 260 and the other distances 460, so 9 floors ride no farther than 2.
// Going back swaps the ends: -1 starts at 260 and heads for 0. Distance 0 counts as forward and
// takes the long trip.
TEST(ElevatorRide, StartAndTargetFollowTheSignedFloorDistance) {
    struct Case {
        int distance;
        bool going_back;
        int start;
        int target;
    };
    const Case cases[] = {
        {-5, true, 460, 0}, {-2, true, 460, 0}, {-1, true, 260, 0}, {0, false, 0, 460},
        {1, false, 0, 260}, {2, false, 0, 460}, {9, false, 0, 460},
    };
    const ElevatorResources resources = solid_resources();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        const ElevatorState state = elevator_start(resources, c.distance);
        EXPECT_EQ(state.going_back, c.going_back);
        EXPECT_EQ(state.start, c.start);
        EXPECT_EQ(state.target, c.target);
        EXPECT_EQ(state.position, c.start);
        EXPECT_TRUE(std::all_of(state.rgba.begin(), state.rgba.end(), [](std::uint32_t p) {
            return p == 0x000000FFu;
        })) << "it starts black";
    }
}

// The cabin gains a quarter position per frame on every frame until the middle of the trip and
// loses it after, so its steps rise to one peak near the middle and fall again.
TEST(ElevatorRide, CabinAcceleratesToTheMiddleAndBrakesToItsTarget) {
    struct Case {
        int distance;
        int length;
        int end; // where the last frame's step leaves the cabin, just past the target
    };
    const Case cases[] = {{1, 260, 261}, {-1, 260, 0}, {2, 460, 461}, {-4, 460, -1}, {0, 460, 461}};
    const ElevatorResources resources = solid_resources();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        const ElevatorState start = elevator_start(resources, c.distance);
        const Ride seen = ride(resources, start);
        ASSERT_GT(seen.drawn.size(), 2u);
        const bool back = c.distance < 0;
        EXPECT_EQ(seen.drawn.front(), back ? c.length : 0);
        EXPECT_EQ(seen.end_position, c.end);

        std::vector<int> steps;
        for (std::size_t i = 1; i < seen.drawn.size(); ++i) {
            steps.push_back(std::abs(seen.drawn[i] - seen.drawn[i - 1]));
        }
        // max_element returns the first of equal maxima, so a plateau at the top falls to the
        // braking half, where is_sorted with greater lets equal neighbours pass.
        const auto peak = std::max_element(steps.begin(), steps.end());
        EXPECT_TRUE(std::is_sorted(steps.begin(), peak)) << "speeding up";
        EXPECT_TRUE(std::is_sorted(peak, steps.end(), std::greater<>())) << "braking";
        // Step i runs from drawn[i] to drawn[i + 1], so the peak's index gives the position where
        // the largest step began. The middle is 130 for the short trip and 230 for the long one,
        // with 30 allowed either side.
        const int middle_of_peak = seen.drawn[static_cast<std::size_t>(peak - steps.begin())];
        EXPECT_NEAR(middle_of_peak, c.length / 2, 30);
        for (std::size_t i = 1; i < steps.size(); ++i) {
            // Speed counts in quarter positions, so changing it by one alters the whole-number
            // step by at most 1.
            EXPECT_LE(std::abs(steps[i] - steps[i - 1]), 1) << "frame " << i;
        }
    }
}

TEST(ElevatorRide, FadesInHoldsThirtyFramesAndFadesOutInTwoPercentSteps) {
    const ElevatorResources resources = solid_resources();
    const Ride seen = ride(resources, elevator_start(resources, 1));
    const std::size_t travel = seen.drawn.size();
    // One black frame, 51 fade-in frames (0..100), the travel, 30 held, 51 fade-out frames.
    ASSERT_EQ(seen.steps, static_cast<int>(1 + 51 + travel + 30 + 51));
    for (int i = 0; i <= 50; ++i) {
        // Entry 0 is the black frame, so the fade-in levels sit at 1 to 51, while the fade-out is
        // read backwards from the last entry. With i = 50 both reach 100, at entry 51 and at the
        // 51st from the end.
        EXPECT_EQ(seen.levels[static_cast<std::size_t>(1 + i)], 2 * i);
        EXPECT_EQ(seen.levels[seen.levels.size() - 1 - static_cast<std::size_t>(i)], 2 * i);
    }
    // The lift sounds from the last fade-in frame through the hold.
    const auto first_moving = std::find(seen.moving.begin(), seen.moving.end(), true);
    EXPECT_EQ(first_moving - seen.moving.begin(), 51);
    // One fade-in frame, the whole travel and 29 of the 30 held frames: moving is read after each
    // step, and the thirtieth held step has already cleared it.
    EXPECT_EQ(std::count(seen.moving.begin(), seen.moving.end(), true),
              static_cast<long>(1 + travel + 29));
}

// Braking below 0 makes the 16-bit speed read as 65535: the cabin is thrown past the target at
// once instead of creeping back.
TEST(ElevatorRide, SpeedBelowZeroReadsUnsignedAndEndsTheTravel) {
    const ElevatorResources resources = solid_resources();
    ElevatorState state = elevator_start(resources, 1);
    // Position 200 lies past the middle, 130, so the step brakes. The first step moves by the old
    // speed, 0, and the speed then drops below zero; the second moves by 65535 / 4 = 16383 to
    // 16583, past the target of 260, which ends the travel.
    state.state = 2;
    state.position = 200;
    state.speed = 0;
    elevator_step(state, resources);
    EXPECT_EQ(state.speed, 65535);
    EXPECT_EQ(state.position, 200);
    EXPECT_EQ(state.state, 2);
    elevator_step(state, resources);
    EXPECT_EQ(state.position, 200 + 65535 / 4);
    EXPECT_EQ(state.state, 3);
}

TEST(ElevatorRide, CabinGrowsAndClimbsOutOfThePicture) {
    struct Case {
        int position;
        int left, top, right, bottom; // inclusive box of cabin pixels
    };
    const Case cases[] = {
        {0, 81, 146, 149, 199},  // 69 x 74 from (81, 146), cut by the bottom edge
        {260, 130, 0, 234, 117}, // 105 x 154 from (130, -36)
        {460, 168, 0, 300, 39},  // 133 x 216 from (168, -176)
    };
    const ElevatorResources resources = solid_resources();
    ElevatorState state = elevator_start(resources, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // The same canvas serves all three positions, so each draw has to repaint the shaft. Cabin
        // pixels left from position 0 would stretch the next box down to row 199 instead of 117.
        draw_elevator(state, resources, c.position);
        // The box starts inside out, so a canvas without a cabin pixel keeps 320, 200, -1, -1 and
        // matches no case.
        int left = 320, top = 200, right = -1, bottom = -1;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                if (state.canvas[static_cast<std::size_t>(y * 320 + x)] == cabin_index) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
            }
        }
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(right, c.right);
        EXPECT_EQ(bottom, c.bottom);
        EXPECT_EQ(state.canvas[0], shaft_index);
    }
}

TEST(ElevatorRide, LoaderRefusesACabinThatIsNotOne97By105Image) {
    const auto cabin = [](int width, int height, int anchor_x) {
        SprImage image;
        image.width = width;
        image.height = height;
        image.anchor_x = anchor_x;
        image.pixels.assign(static_cast<std::size_t>(width * height), 3);
        return image;
    };
    struct Case {
        const char* name;
        std::vector<SprImage> images;
        const char* message;
    };
    // The single-image cases each break one property of an otherwise valid cabin; the last case
    // holds two valid images, so only the count can refuse it.
    const Case cases[] = {
        {"narrower", {cabin(96, 105, 0)}, "Invalid A_LEVEL resources"},
        {"taller", {cabin(97, 106, 0)}, "Invalid A_LEVEL resources"},
        {"with an offset", {cabin(97, 105, 4)}, "Invalid A_LEVEL resources"},
        {"two images",
         {cabin(97, 105, 0), cabin(97, 105, 0)},
         "A_LEVEL.SPR must contain one image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        copy_installation(shared_installation(), dir.path() / "install");
        const fs::path data = dir.path() / "install" / "DATA";
        fs::remove(data / "A_LEVEL.SPR");
        synth::save_bytes(data / "A_LEVEL.SPR", synth::write_spr(c.images));
        try {
            load_elevator(data);
            // A load that returns must fail here, or the case would pass without its message being
            // compared.
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(ElevatorRide, GeneratedShaftAndCabinLoad) {
    const ElevatorResources resources = load_elevator(shared_installation() / "DATA");
    EXPECT_EQ(resources.shaft.size(), cinematic_pixel_count);
    EXPECT_EQ(resources.cabin.width, 97);
    EXPECT_EQ(resources.palette[0], 0x000000FFu);
}

// What the ride asked of the game's sound output, in order.
struct SoundLog {
    std::vector<std::string> calls;
    std::function<void(const std::string&)> on_call;

    ElevatorSounds sounds() {
        // Both callbacks capture this log, so it must stay alive and in place for as long as they
        // may be called.
        return {[this] { note("lift"); }, [this] { note("stop"); }};
    }
    void note(const std::string& call) {
        // Recorded before on_call runs, so a handler that looks at calls.size() counts the current
        // call.
        calls.push_back(call);
        if (on_call) {
            on_call(call);
        }
    }
};

// Only changes make a call: the repeated true and the repeated false add nothing. Losing the focus
// stops the sound while the lift still moves, and the second "lift" follows once the focus is back
// and moving holds.
TEST(LiftSound, FollowsMovingAndRestartsAfterTheFocusReturns) {
    SoundLog log;
    const ElevatorSounds sounds = log.sounds();
    LiftSoundTracker lift(sounds);
    lift.after_step(false);
    lift.after_step(true);
    lift.after_step(true);
    lift.focus_changed(false);
    lift.focus_changed(true);
    lift.after_step(true);
    lift.after_step(false);
    lift.after_step(false);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"lift", "stop", "lift", "stop"}));
}

class ElevatorWindowTest : public testing::CinematicWindowTest {
protected:
    CinematicResult play(SoundLog& log, const fs::path& data) {
        give_focus();
        const ElevatorSounds sounds = log.sounds();
        return play_elevator_cinematic(window, renderer, data, 1, sounds);
    }

    // The ride only runs with the keyboard's focus, which a dummy window gets by event.
    void give_focus() {
        // ASSERT_TRUE returns from the enclosing function without a value, so it cannot stand in
        // play(), which returns a result.
        ASSERT_TRUE(platform::push_event(window_event(platform::EventType::WindowFocusGained)));
    }
};

TEST_F(ElevatorWindowTest, RidesToTheEndSilencingTheGameAroundIt) {
    SoundLog log;
    // Leaving the window as soon as the lift sounds: the game goes quiet, and the sound starts
    // again when the focus comes back.
    bool left_once = false;
    log.on_call = [&](const std::string& call) {
        if (call == "lift" && !left_once) {
            left_once = true;
            platform::push_event(window_event(platform::EventType::WindowFocusLost));
        } else if (call == "stop" && left_once && log.calls.size() == 3) {
            // Size 3 singles out the stop caused by leaving, after "stop" and "lift". The stops at
            // the end are calls 5 and 6 and push nothing.
            platform::push_event(window_event(platform::EventType::WindowFocusGained));
        }
    };
    // Space waits in the queue ahead of the focus event; it must neither cut the ride short nor
    // still read as held afterwards.
    platform::push_event(key_down(platform::Scancode::Space));
    EXPECT_EQ(play(log, shared_installation() / "DATA"), CinematicResult::Finished);
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"stop", "lift", "stop", "lift", "stop", "stop"}));
    EXPECT_FALSE(platform::is_key_down(platform::Scancode::Space));
    expect_caller_state();
}

TEST_F(ElevatorWindowTest, ClosingTheWindowOrMissingFilesEndIt) {
    {
        SCOPED_TRACE("close");
        SoundLog log;
        // Queued before play() adds the focus event, so the ride ends before the lift sounds and
        // only two stops are logged.
        platform::push_event(window_event(platform::EventType::WindowCloseRequested));
        EXPECT_EQ(play(log, shared_installation() / "DATA"), CinematicResult::QuitRequested);
        EXPECT_EQ(log.calls, (std::vector<std::string>{"stop", "stop"}));
        expect_caller_state();
    }
    {
        SCOPED_TRACE("missing cabin");
        testing::LogCapture lines;
        TempDir dir;
        copy_installation(shared_installation(), dir.path() / "install");
        const fs::path data = dir.path() / "install" / "DATA";
        fs::remove(data / "A_LEVEL.SPR");
        SoundLog log;
        EXPECT_EQ(play(log, data), CinematicResult::Failed);
        const std::vector<std::string> logged = lines.lines();
        EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const std::string& line) {
            return line.starts_with("Original elevator failed: ");
        }));
        expect_caller_state();
    }
}

} // namespace
} // namespace korvalen
