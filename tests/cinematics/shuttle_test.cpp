/*
 * Drives the boarding questions and the shuttle flight through their step functions with chosen
 * time steps, then inspects state, canvas and palette. Boarding tests mostly begin from a view
 * whose fade-in is over, since answers are ignored while a fade runs. Flight tests either play the
 * whole sequence through fly or take a few single steps. The loaded resources are shared between
 * tests and constant, so a test that needs other data changes a copy or damages a private
 * installation.
 */
#include "cinematics/shuttle.hpp"
#include "support/installation.hpp"
#include "support/temp_dir.hpp"
#include "synth/file_out.hpp"
#include "synth/spr_writer.hpp"

#include <algorithm>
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

constexpr double retrace = 1.0 / 70.0;

// Loaded on the first call and kept until the program ends, so the tests that draw pay for the
// files once.
const BoardingResources& boarding() {
    static const BoardingResources resources = load_boarding(shared_installation() / "DATA");
    return resources;
}

const ShuttleResources& flight() {
    static const ShuttleResources resources = load_shuttle(shared_installation() / "DATA");
    return resources;
}

// A view whose fade-in is over, so it takes answers.
BoardingView steady(BoardingState state) {
    BoardingView view = boarding_start(state, 1);
    boarding_step(view, {}, 1.0, {});
    EXPECT_EQ(view.fade, BoardingFade::Steady);
    return view;
}

// Confirms once, then lets the fade-out run out.
BoardingView answered(BoardingState state, bool yes, const BoardingContext& context = {}) {
    BoardingView view = steady(state);
    boarding_step(view, context, 0.0, {yes ? 1 : -1, true});
    for (int i = 0; i < 200 && !view.finished; ++i) {
        boarding_step(view, context, retrace, {});
    }
    return view;
}

TEST(ShuttleBoarding, SecondQuestionAsksForTheLaunchCardInAnySlotAndTheSecurityOff) {
    struct Case {
        const char* name;
        std::array<std::uint16_t, 3> held;
        bool all_security_off;
        BoardingState expected;
    };
    // The card is 8197, which is 0x2005. The wrong cards are its two neighbours and 0x1005, which
    // has the same low byte, so a match on part of the number would show up here. With neither
    // card nor security off, the missing card is the refusal given, so the card is tested first.
    const Case cases[] = {
        {"card in the first slot", {8197, 0, 0}, true, BoardingState::Boarded},
        {"card in the second slot", {4096, 8197, 12}, true, BoardingState::Boarded},
        {"card in the third slot", {0, 0, 8197}, true, BoardingState::Boarded},
        {"card, security still on", {0, 8197, 0}, false, BoardingState::RefusedWhileSecured},
        {"another card", {8196, 8198, 0x1005}, true, BoardingState::RefusedWithoutCard},
        {"no card, security on", {0, 0, 0}, false, BoardingState::RefusedWithoutCard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardingView view = steady(BoardingState::SecondQuestion);
        boarding_step(view, {c.held, c.all_security_off}, 0.0, {1, true});
        EXPECT_EQ(view.state, c.expected);
        EXPECT_EQ(view.finished, c.expected == BoardingState::Boarded) << "boarding leaves at once";
        if (!view.finished) {
            EXPECT_EQ(view.displayed, c.expected) << "a refusal is shown";
        }
    }
}

TEST(ShuttleBoarding, AnswersLeadThroughTheQuestionsOrOut) {
    struct Case {
        const char* name;
        BoardingState from;
        bool yes;
        bool finished;
        BoardingState state;
        BoardingState displayed;
    };
    // When the view leaves, state becomes Left but displayed keeps the last question or refusal.
    // After a refusal the choice has no effect: one row confirms with yes, the other with no, and
    // both leave.
    const Case cases[] = {
        {"no at the first question", BoardingState::FirstQuestion, false, true, BoardingState::Left,
         BoardingState::FirstQuestion},
        {"yes at the first question", BoardingState::FirstQuestion, true, false,
         BoardingState::SecondQuestion, BoardingState::SecondQuestion},
        {"no at the second question", BoardingState::SecondQuestion, false, true,
         BoardingState::Left, BoardingState::SecondQuestion},
        {"any confirm after a refusal", BoardingState::RefusedWithoutCard, true, true,
         BoardingState::Left, BoardingState::RefusedWithoutCard},
        {"any confirm after the other refusal", BoardingState::RefusedWhileSecured, false, true,
         BoardingState::Left, BoardingState::RefusedWhileSecured},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoardingView view = answered(c.from, c.yes);
        EXPECT_EQ(view.finished, c.finished);
        EXPECT_EQ(view.state, c.state);
        EXPECT_EQ(view.displayed, c.displayed);
        if (!c.finished) {
            EXPECT_TRUE(view.yes) << "the second question starts on yes";
            EXPECT_EQ(view.fade, BoardingFade::Steady) << "and has faded in again";
        }
    }
}

TEST(ShuttleBoarding, AnswersWaitForTheFadeToEnd) {
    BoardingView view = boarding_start(BoardingState::FirstQuestion, 1);
    // The answer arrives during the fade-in and is dropped, not kept for later: even the move to
    // no is lost. The 10 retraces still count, giving brightness 20, and the 40 that follow bring
    // it to 100.
    boarding_step(view, {}, 10 * retrace, {-1, true});
    EXPECT_EQ(view.state, BoardingState::FirstQuestion);
    EXPECT_TRUE(view.yes);
    EXPECT_EQ(view.brightness, 20) << "2 per retrace";
    boarding_step(view, {}, 40 * retrace, {});
    EXPECT_EQ(view.fade, BoardingFade::Steady);
    // Steps of zero length separate the answer from the fade: the first confirm switches to fading
    // out at once, and the second meets a view that is already leaving.
    boarding_step(view, {}, 0.0, {-1, true});
    EXPECT_EQ(view.fade, BoardingFade::Out);
    boarding_step(view, {}, 0.0, {1, true});
    EXPECT_EQ(view.state, BoardingState::Left) << "nothing is taken while leaving";
}

// Columns of rows y..y+7 that differ from the plain picture.
int inked(const std::vector<std::uint8_t>& canvas, const std::vector<std::uint8_t>& under, int y,
          int from = 0, int to = 320) {
    int columns = 0;
    for (int x = from; x < to; ++x) {
        for (int row = y; row < y + 8; ++row) {
            const auto i = static_cast<std::size_t>(row * 320 + x);
            if (canvas[i] != under[i]) {
                ++columns;
                break;
            }
        }
    }
    return columns;
}

TEST(ShuttleBoarding, SelectedAnswerBlinksWithAOneSecondPeriod) {
    struct Case {
        double seconds;
        bool yes_shown;
    };
    const Case cases[] = {{0.0, true}, {0.49, true}, {0.51, false}, {0.99, false}, {1.01, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        BoardingView view = steady(BoardingState::FirstQuestion);
        // steady has already stepped the view by a full second, so the clock is set back to zero
        // to make the case's seconds the exact point in the blink. The selected answer shows for
        // the first half of each second: visible at 0.49, hidden at 0.51, back at 1.01.
        view.blink_clock = 0.0;
        boarding_step(view, {}, c.seconds, {});
        std::vector<std::uint8_t> canvas(64000);
        CinematicPalette palette{};
        boarding_draw(view, boarding(), canvas, palette);
        EXPECT_EQ(inked(canvas, boarding().hangar, 30) > 0, c.yes_shown);
        EXPECT_GT(inked(canvas, boarding().hangar, 40), 0) << "the other answer stays";
    }
}

TEST(ShuttleBoarding, APromptWiderThanTheScreenStaysCentredAndIsCutOnBothSides) {
    // boarding() hands out a shared constant, so the long prompt goes into a copy.
    BoardingResources resources = boarding();
    const std::string side(60, 'W');
    resources.texts[0] = side + "      " + side;
    BoardingView view = steady(BoardingState::FirstQuestion);
    std::vector<std::uint8_t> canvas(64000);
    CinematicPalette palette{};
    boarding_draw(view, resources, canvas, palette);
    EXPECT_GT(inked(canvas, resources.hangar, 20, 0, 8), 0) << "ink reaches the left edge";
    // The line has 60 letters, 6 spaces and 60 letters, so it is symmetrical about its gap. Ink at
    // both edges together with an empty band of 8 columns around x = 160 can only come from a
    // centred line; one started at the left edge would put letters in the middle.
    EXPECT_GT(inked(canvas, resources.hangar, 20, 312, 320), 0) << "and the right edge";
    EXPECT_EQ(inked(canvas, resources.hangar, 20, 156, 164), 0)
        << "the gap in the middle of the line is in the middle of the screen";
}

TEST(ShuttleBoarding, BrightnessScalesEightBitColours) {
    BoardingView view = boarding_start(BoardingState::FirstQuestion, 1);
    boarding_step(view, {}, 13 * retrace, {});
    ASSERT_EQ(view.brightness, 26);
    std::vector<std::uint8_t> canvas(64000);
    CinematicPalette palette{};
    boarding_draw(view, boarding(), canvas, palette);
    for (const std::size_t i : {std::size_t{1}, std::size_t{128}, std::size_t{255}}) {
        const std::uint32_t full = boarding().hangar_palette[i];
        // Here eight-bit values are scaled directly and truncated: 255 at 26 percent gives 66. The
        // six-bit route of fade_palette would give 65, so the two fades are not interchangeable.
        EXPECT_EQ((palette[i] >> 24) & 0xFF, ((full >> 24) & 0xFF) * 26 / 100) << i;
        EXPECT_EQ(palette[i] & 0xFF, 0xFFu);
    }
}

TEST(ShuttleBoarding, TooFewImagesAreIncompleteResources) {
    struct Case {
        const char* file;
        std::size_t images;
    };
    for (const Case& c : {Case{"NAV_INS2.SPR", 88}, Case{"CON_VUET.SPR", 68}}) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        copy_installation(shared_installation(), dir.path() / "install");
        const fs::path data = dir.path() / "install" / "DATA";
        std::vector<SprImage> images = load_spr(data / c.file).images;
        images.resize(c.images);
        fs::remove(data / c.file);
        // The shortened list is written as a well-formed SPR file, so it is the number of images
        // that load_boarding refuses and not a broken file.
        synth::save_bytes(data / c.file, synth::write_spr(images));
        try {
            load_boarding(data);
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Incomplete boarding resources");
        }
    }
}

struct FlightRun {
    std::vector<int> scenes;
    std::vector<int> sounds;
    int steps = 0;
    std::array<int, shuttle_scene_count> steps_in_scene{};
};

FlightRun fly(bool escape, bool escape_skips) {
    ShuttleState state = shuttle_flight_start(flight(), 1);
    // Taking the sounds with exchange leaves the state's list empty, so each request is recorded
    // once. The same is done after every step, which keeps the order in which they were asked for.
    FlightRun run{{state.scene}, std::exchange(state.sounds, {}), 0};
    while (state.scene != shuttle_finished && run.steps < 200'000) {
        // The step is charged to the scene it starts in. The loop condition keeps the finished
        // value away from this index, as the array has room for the real scenes only.
        ++run.steps_in_scene[static_cast<std::size_t>(state.scene)];
        shuttle_flight_step(state, flight(), retrace, escape, escape_skips);
        ++run.steps;
        for (const int sound : std::exchange(state.sounds, {})) {
            run.sounds.push_back(sound);
        }
        if (state.scene != run.scenes.back()) {
            run.scenes.push_back(state.scene);
        }
    }
    return run;
}

TEST(ShuttleFlight, PlaysTheTenScenesInOrderWithTheirSounds) {
    const FlightRun run = fly(false, false);
    EXPECT_EQ(run.scenes, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(run.sounds, (std::vector<int>{-1, 0,  -1, 1,  -1, 2,  -1, 3,  -1, 4,  -1,
                                            5,  -1, 6,  -1, 7,  -1, 8,  -1, 9,  -1, -1}))
        << "silence at the landing's fade, and again as the flight ends";
    const double seconds = run.steps * retrace;
    // The bounds correspond to 4200 and 10500 steps, far below the limit in fly, so a flight that
    // never ends fails here too.
    EXPECT_GT(seconds, 60.0);
    EXPECT_LT(seconds, 150.0);
}

TEST(ShuttleFlight, EscapeShortensTheAnimatedScenesOnlyWhenAllowed) {
    const FlightRun held = fly(true, false);
    const FlightRun skipping = fly(true, true);
    EXPECT_EQ(skipping.scenes, held.scenes);
    for (std::size_t scene = 0; scene < shuttle_scene_count; ++scene) {
        SCOPED_TRACE(scene);
        // Scenes 0, 1, 5 and 9 ignore escape even when skipping is allowed, so their lengths must
        // agree within 2 steps. In both runs the key is down throughout; only the permission
        // differs.
        const bool animated = scene >= 2 && scene <= 8 && scene != 5;
        if (animated) {
            EXPECT_LE(skipping.steps_in_scene[scene], 3) << "a first frame, then the skip";
            EXPECT_GT(held.steps_in_scene[scene], 100);
        } else {
            EXPECT_NEAR(skipping.steps_in_scene[scene], held.steps_in_scene[scene], 2);
        }
    }
}

TEST(ShuttleFlight, FirstStepAfterASceneChangeOnlyClearsTheTicks) {
    ShuttleState state = shuttle_flight_start(flight(), 1);
    ASSERT_TRUE(state.fresh_scene);
    const std::vector<std::uint32_t> shown = state.rgba;
    shuttle_flight_step(state, flight(), 0.5, false, false);
    EXPECT_EQ(state.ticks, 0);
    EXPECT_EQ(state.rows[0].progress, 0) << "nothing was drawn";
    EXPECT_EQ(state.rgba, shown);
    // This step spans 3.5 retraces, yet progress rises by one: a step draws at most once, while
    // the ticks follow the elapsed time.
    shuttle_flight_step(state, flight(), 0.05, false, false);
    EXPECT_EQ(state.ticks, 8);
    EXPECT_EQ(state.rows[0].progress, 1);
}

TEST(ShuttleFlight, AStallDeliversOneRetrace) {
    ShuttleState state = shuttle_flight_start(flight(), 1);
    // A step of zero length uses up the one that only clears the ticks after a scene change.
    // Without it the stall itself would be swallowed and nothing would be drawn.
    shuttle_flight_step(state, flight(), 0.0, false, false);
    shuttle_flight_step(state, flight(), 5.0, false, false);
    EXPECT_EQ(state.rows[0].progress, 1) << "one drawing, however long the stall";
    EXPECT_EQ(state.retrace_phase, 0.0) << "the phase restarts without its remainder";
    // Half a retrace is too short for another drawing when the phase starts from zero. Time left
    // over from the stall would bring the next drawing forward.
    shuttle_flight_step(state, flight(), 0.5 * retrace, false, false);
    EXPECT_EQ(state.rows[0].progress, 1);
}

TEST(ShuttleFlight, WrongFrameCountIsRefused) {
    TempDir dir;
    copy_installation(shared_installation(), dir.path() / "install");
    const fs::path data = dir.path() / "install" / "DATA";
    fs::remove(data / "NAV_SEQ4.ANM");
    fs::copy_file(data / "NAV_SEQ3.ANM", data / "NAV_SEQ4.ANM"); // 61 frames instead of 49
    try {
        load_shuttle(data);
        ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Invalid shuttle frame count");
    }
}

} // namespace
} // namespace korvalen
