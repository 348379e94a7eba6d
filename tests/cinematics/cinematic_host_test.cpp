/*
 * Drives run_cinematic with a scripted scene and a fake clock, and checks how the loop treats
 * time, focus, keys, sound, the picture and early ends. The scene's step hook stores what it was
 * given and then calls after_step, where a test moves the clock or pushes events; the loop meets
 * those changes on its next turn. The fixture owns both the clock and the options that read it, so
 * host and test share one idea of time. Several tests end by checking that the caller's state is
 * back.
 */
#include "cinematic_fixture.hpp"
#include "cinematics/cinematic_host.hpp"
#include "platform/input.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace korvalen {
namespace {

using platform::EventType;
using platform::Scancode;

// Both count nanoseconds, the unit of FakeClock::ns, so 10 * ms moves the clock by 10'000'000.
constexpr std::uint64_t ms = 1'000'000;
constexpr std::uint64_t s = 1'000 * ms;

// Host time that moves only when a test says so, or by `per_call` on every reading.
struct FakeClock {
    std::uint64_t ns = 1 * s;
    std::uint64_t per_call = 0;

    std::function<std::uint64_t()> source() {
        // Returns the old value and stores the later one: from 1 s with per_call at 5 ms the
        // readings are 1.000 s, 1.005 s, 1.010 s. The lambda points at this clock, which must
        // therefore outlive it and stay where it is.
        return [this] { return std::exchange(ns, ns + per_call); };
    }
};

// A scene that records what it is given; `after_step` (with the step's index) plays the part of
// the world around the cinematic between two loops.
struct ScriptedScene {
    std::vector<SceneStep> steps;
    // A run that nothing cuts short has this many steps; tests that leave it alone expect four.
    std::size_t finish_after = 4;
    std::function<void(std::size_t)> after_step;
    std::function<void(CinematicScreen&)> draw;
    std::vector<SoundCommand> sounds;
    std::size_t sound_drains = 0;

    // The hooks point back at this object, so it must stay in place until the run is over; its
    // records can be read afterwards.
    CinematicScene hooks() {
        CinematicScene scene;
        scene.step = [this](const SceneStep& step) {
            steps.push_back(step);
            if (after_step) {
                // The step is stored before this call, so size() - 1 is its own index, counted
                // from 0.
                after_step(steps.size() - 1);
            }
        };
        scene.finished = [this] { return steps.size() >= finish_after; };
        scene.draw = [this](CinematicScreen& screen) {
            if (draw) {
                draw(screen);
            }
        };
        scene.take_sounds = [this] {
            ++sound_drains;
            // Leaves the list empty, so a command set in after_step is handed out once and not
            // again at the next drain.
            return std::exchange(sounds, {});
        };
        return scene;
    }

    std::vector<double> seconds() const {
        std::vector<double> given;
        for (const SceneStep& step : steps) {
            given.push_back(step.seconds);
        }
        return given;
    }
};

std::vector<Scancode> scancodes(const std::vector<platform::KeyboardEventData>& keys) {
    std::vector<Scancode> codes;
    for (const platform::KeyboardEventData& key : keys) {
        codes.push_back(key.scancode);
    }
    return codes;
}

void expect_seconds(const std::vector<double>& got, const std::vector<double>& want) {
    // A wrong length returns here, before the loop could index past the shorter list. It leaves
    // only this helper; the calling test runs on.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i], want[i], 1e-9) << "step " << i;
    }
}

class CinematicHostTest : public testing::CinematicWindowTest {
protected:
    void SetUp() override {
        CinematicWindowTest::SetUp();
        // Without focus the host withholds time and pauses the audio, so tests start focused
        // unless they ask otherwise.
        set_focus(true);
        options.now = clock.source();
    }

    void set_focus(bool focused) {
        ASSERT_TRUE(platform::push_event(
            window_event(focused ? EventType::WindowFocusGained : EventType::WindowFocusLost)));
        // Draining empties the queue, so a run starts out with this focus instead of meeting the
        // change as an event in its loop.
        drain_events();
    }

    void push(const platform::Event& event) { ASSERT_TRUE(platform::push_event(event)); }

    // Every call uses the same options object, so a test looping over cases must set each option
    // it varies before it calls this.
    CinematicResult run(ScriptedScene& scene, CinematicAudio* audio = nullptr) {
        return run_cinematic(window, renderer, options, scene.hooks(), audio);
    }

    FakeClock clock;
    CinematicHostOptions options;
};

TEST_F(CinematicHostTest, SceneRunsToItsEndAndTheKeysAreReleased) {
    // The press is still queued when the run begins, yet W must not count as held once the run is
    // over.
    push(key_down(Scancode::W));
    ScriptedScene scene;
    scene.finish_after = 3;
    scene.after_step = [this](std::size_t) { clock.ns += 10 * ms; };

    EXPECT_EQ(run(scene), CinematicResult::Finished);
    // The first step has no earlier reading to measure from and gets 0. The 10 ms added after
    // steps 0 and 1 arrive in the step that follows each.
    expect_seconds(scene.seconds(), {0.0, 0.01, 0.01});
    EXPECT_EQ(scene.sound_drains, 3u);
    EXPECT_FALSE(platform::is_key_down(Scancode::W));
    expect_caller_state();
}

TEST_F(CinematicHostTest, QuitOrCloseOfItsWindowEndsIt) {
    struct Case {
        const char* name;
        EventType type;
        bool other_window;
        CinematicResult result;
        std::size_t steps;
    };
    const Case cases[] = {
        {"quit", EventType::Quit, false, CinematicResult::QuitRequested, 2},
        {"close", EventType::WindowCloseRequested, false, CinematicResult::QuitRequested, 2},
        {"close of another window", EventType::WindowCloseRequested, true,
         CinematicResult::Finished, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Event event = window_event(c.type);
        event.window_id = c.other_window ? window.id() + 1 : window.id();
        ScriptedScene scene;
        scene.after_step = [&](std::size_t step) {
            // An event pushed during step 1 is handled before a step 2 can start, so one that ends
            // the run leaves 2 steps, and one that is ignored leaves the scene's default 4.
            if (step == 1) {
                push(event);
            }
        };
        EXPECT_EQ(run(scene), c.result);
        EXPECT_EQ(scene.steps.size(), c.steps);
        expect_caller_state();
    }
}

TEST_F(CinematicHostTest, TimeAwayFromTheWindowIsNeverDelivered) {
    // What happens after one step: the clock moves first, then the event, if there is one, is
    // queued.
    struct Action {
        std::uint64_t advance_ns = 0;
        std::optional<EventType> event;
    };
    struct Case {
        const char* name;
        bool starts_focused;
        std::vector<Action> script; // after each step
        std::vector<double> seconds;
        std::vector<bool> paused;
    };
    // In the first case the 20 ms after step 0 reach step 1. The 10 s that end with the focus loss
    // are dropped, so step 2 gets 0 and runs paused; the 10 s away are dropped too, so step 3 gets
    // 0 unpaused. Only the next 20 ms count again, in step 4.
    const Case cases[] = {
        {"focus lost for ten seconds",
         true,
         {{20 * ms, {}},
          {10 * s, EventType::WindowFocusLost},
          {10 * s, EventType::WindowFocusGained},
          {20 * ms, {}}},
         {0.0, 0.02, 0.0, 0.0, 0.02},
         {false, false, true, false, false}},
        {"starts unfocused",
         false,
         {{10 * s, EventType::WindowFocusGained}, {20 * ms, {}}},
         {0.0, 0.0, 0.02},
         {true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_focus(c.starts_focused);
        CinematicAudio audio;
        audio.open({}, "Test", 1.0f);
        ASSERT_TRUE(audio.audible());
        ScriptedScene scene;
        scene.finish_after = c.seconds.size();
        std::vector<bool> paused;
        scene.after_step = [&](std::size_t step) {
            // Read before this step's own event is pushed, so it shows the pause state the step
            // ran under.
            paused.push_back(audio.paused());
            if (step < c.script.size()) {
                clock.ns += c.script[step].advance_ns;
                if (c.script[step].event) {
                    push(window_event(*c.script[step].event));
                }
            }
        };
        EXPECT_EQ(run(scene, &audio), CinematicResult::Finished);
        expect_seconds(scene.seconds(), c.seconds);
        EXPECT_EQ(paused, c.paused);
    }
}

TEST_F(CinematicHostTest, FreshSkipKeyEndsItAndNoKeyIsLeftForTheCaller) {
    struct Case {
        const char* name;
        bool skippable;
        CinematicResult result;
        std::vector<std::vector<Scancode>> keys; // given to each step
        bool key_events_left;                    // the releases of a plain reset
    };
    // With skipping on, step 1 still hears Escape, which is no skip key; the E pushed during step
    // 1 then ends the run, so no step hears E or W. With skipping off, both reach step 2 as
    // ordinary keys and the scene runs its four steps.
    const Case cases[] = {
        {"skippable", true, CinematicResult::Skipped, {{}, {Scancode::Escape}}, false},
        {"not skippable",
         false,
         CinematicResult::Finished,
         {{}, {Scancode::Escape}, {Scancode::E, Scancode::W}, {}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.skippable = c.skippable;
        // The filter turns repeats away, which is why the repeated Space pushed after step 0 shows
        // up in no step's list.
        options.passes_key = [](const platform::KeyboardEventData& key) { return !key.repeat; };
        ScriptedScene scene;
        scene.after_step = [&](std::size_t step) {
            if (step == 0) {
                push(key_down(Scancode::Space, true));
                push(key_down(Scancode::Escape));
            } else if (step == 1) {
                push(key_down(Scancode::E));
                push(key_down(Scancode::W));
            }
        };
        EXPECT_EQ(run(scene), c.result);
        ASSERT_EQ(scene.steps.size(), c.keys.size());
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            EXPECT_EQ(scancodes(scene.steps[i].keys), c.keys[i]) << "step " << i;
        }
        EXPECT_FALSE(platform::is_key_down(Scancode::E));
        EXPECT_FALSE(platform::is_key_down(Scancode::W));
        bool key_events = false;
        for (const platform::Event& left : drain_events()) {
            // A press left in the queue would reach the caller as if it were meant for it.
            // Releases may remain, but only in the run that was not skipped.
            EXPECT_NE(left.type, EventType::KeyDown);
            key_events = key_events || left.type == EventType::KeyUp;
        }
        EXPECT_EQ(key_events, c.key_events_left);
        expect_caller_state();
    }
}

TEST_F(CinematicHostTest, ThrowingSceneFailsWithItsMessageAndGivesTheRendererBack) {
    testing::LogCapture log;
    ScriptedScene scene;
    scene.after_step = [](std::size_t step) {
        if (step == 1) {
            throw std::runtime_error("scene broke");
        }
    };
    // The exception leaves run_cinematic, and the wrapper turns it into Failed and one log line,
    // with the exception's text in place of %s.
    const CinematicResult result =
        catch_cinematic_failure("Test scene failed: %s", [&] { return run(scene); });
    EXPECT_EQ(result, CinematicResult::Failed);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Test scene failed: scene broke"});
    expect_caller_state();
}

TEST_F(CinematicHostTest, SoundsOfEachStepReachThePlayer) {
    // Index 0 is an empty sound and index 1 a constant tone of 20000 samples, long enough to be
    // still sounding two steps after its start.
    const std::vector<DssSound> sounds = {DssSound{}, DssSound{"tone", dss_sample_rate, false, 0, 0,
                                                               std::vector<float>(20000, 0.5f)}};
    CinematicAudio audio;
    audio.open(sounds, "Test", 1.0f);
    ASSERT_TRUE(audio.audible());
    ScriptedScene scene;
    std::vector<bool> playing;
    scene.after_step = [&](std::size_t step) {
        // Taken before this step sets its own command. The start given in step 0 is therefore
        // first heard in step 1, and the stop given in step 2 cannot show before step 3.
        playing.push_back(audio.any_voice_playing());
        if (step == 0) {
            scene.sounds = {{0, 1, 64}};
        } else if (step == 2) {
            scene.sounds = {{0, 0, 0}};
        }
    };
    EXPECT_EQ(run(scene, &audio), CinematicResult::Finished);
    // Stopping fades over 32 samples, so the voice may still sound right after the stop.
    ASSERT_EQ(playing.size(), 4u);
    EXPECT_FALSE(playing[0]);
    EXPECT_TRUE(playing[1]);
    EXPECT_TRUE(playing[2]);
    EXPECT_EQ(scene.sound_drains, 4u);
}

TEST_F(CinematicHostTest, PictureIsTheCanvasThroughItsPaletteOrTheScenesOwnPixels) {
    constexpr std::uint32_t red = 0xFF0000FF;
    constexpr std::uint32_t green = 0x00FF00FF;
    struct Case {
        ScreenPicture picture;
        std::uint32_t shown;
    };
    // Both buffers are filled in both cases, each with its own colour, so the colour on the window
    // tells which one was shown.
    for (const Case& c :
         {Case{ScreenPicture::IndexCanvas, red}, Case{ScreenPicture::Rgba, green}}) {
        SCOPED_TRACE(c.shown);
        options.picture = c.picture;
        ScriptedScene scene;
        scene.finish_after = 2;
        scene.draw = [&](CinematicScreen& screen) {
            std::fill(screen.canvas.begin(), screen.canvas.end(), 5);
            screen.palette[5] = red;
            std::fill(screen.rgba.begin(), screen.rgba.end(), green);
        };
        std::optional<platform::RgbaImage> shown;
        scene.after_step = [&](std::size_t step) {
            // The second step runs before its own draw, so the pixels read here are those of the
            // picture drawn after step 0.
            if (step == 1) {
                shown = renderer.read_pixels(platform::Rect{0, 0, window_width, window_height});
            }
        };
        EXPECT_EQ(run(scene), CinematicResult::Finished);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->at(0, 20), 0x000000FFu); // letterbox bar
        // The first and last pixels of the picture area: rows 40 to 439 across the whole width.
        EXPECT_EQ(shown->at(0, 40), c.shown);
        EXPECT_EQ(shown->at(639, 439), c.shown);
    }
}

TEST_F(CinematicHostTest, GatheredTimeArrivesOnlyOnceTheMinimumHasGathered) {
    struct Case {
        double minimum;
        double delivered; // whole 5 ms loops
    };
    // With one reading per loop, 1/70 s (14.29 ms) is first passed after three loops, 15 ms, and
    // 1/60 s (16.67 ms) after four, 20 ms. The whole gathered sum is delivered, not just the
    // minimum, and the first step gets it too.
    for (const Case& c : {Case{1.0 / 70.0, 0.015}, Case{1.0 / 60.0, 0.020}}) {
        SCOPED_TRACE(c.minimum);
        clock.per_call = 5 * ms;
        options.timing = GatheredTime{[&] { return c.minimum; }};
        ScriptedScene scene;
        EXPECT_EQ(run(scene), CinematicResult::Finished);
        expect_seconds(scene.seconds(), std::vector<double>(4, c.delivered));
    }
}

TEST_F(CinematicHostTest, PacedFramesStepOncePerFrameAtTheirPeriod) {
    // Nothing else moves the clock in this test, so the wait between frames passes only through
    // the host's own readings.
    clock.per_call = 1 * ms;
    options.timing = PacedFrames{};
    ScriptedScene scene;
    std::vector<std::uint64_t> stepped_at;
    scene.after_step = [&](std::size_t) { stepped_at.push_back(clock.ns); };
    EXPECT_EQ(run(scene), CinematicResult::Finished);
    // 1/70 s cut to whole nanoseconds. Each step is given exactly this period, however late the
    // loop reached it.
    expect_seconds(scene.seconds(), std::vector<double>(4, 14'285'714 / 1e9));
    for (std::size_t i = 1; i < stepped_at.size(); ++i) {
        const std::uint64_t gap = stepped_at[i] - stepped_at[i - 1];
        EXPECT_GE(gap, 14'285'714u);
        // Each reading costs 1 ms, so a frame can start a little after its time; the bound leaves
        // room for three such readings.
        EXPECT_LE(gap, 14'285'714u + 3 * ms);
    }
}

} // namespace
} // namespace korvalen
