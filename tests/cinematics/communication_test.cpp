/*
 * Checks the communication screen as a state machine, the dialogue keys that steer it, and the
 * call that plays it in a window. Most tests put a CommState straight into one state, make a
 * single step, often of zero seconds so that no time-driven counter moves, and look at the fields
 * or the canvas it leaves. Others play from the start to comm_finished and look at the order of
 * states. All read the same generated installation, loaded once; a test that needs different
 * resources works on a copy.
 */
#include "cinematic_fixture.hpp"
#include "cinematics/communication.hpp"
#include "cinematics/dialogue_keys.hpp"
#include "support/installation.hpp"
#include "support/temp_dir.hpp"
#include "synth/file_out.hpp"
#include "synth/spr_writer.hpp"
#include "text/glyphs.hpp"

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
// About 6.25 ms. The tests give durations as multiples of this or of a retrace, so the expected
// counts can be read off.
constexpr double one_tick = 1.0 / 160.00831433552366;

const CommunicationResources& generated() {
    // Loaded at the first call and shared by every test after it, so it is handed out as const.
    static const CommunicationResources resources =
        load_communication(shared_installation() / "DATA");
    return resources;
}

// Skips the states before state_number: the picture is fully faded in and one byte is typed. Tests
// then change only the fields they are about.
CommState at_state(int state_number) {
    CommState state = communication_start(generated(), 1);
    state.state = state_number;
    state.fade = 100;
    state.typed = 1;
    return state;
}

// Steps at the retrace rate, answering with `input` from the answer on, until the call ends.
std::vector<int> play_through(const CommInput& input, int max_steps = 200'000) {
    // Input is held back until state 2, so the opening runs without keys. A state is noted only
    // when it differs from the last one noted, so staying in it adds nothing. The step limit ends
    // the loop if the call never finishes; the caller then sees another last state.
    CommState state = communication_start(generated(), 1);
    std::vector<int> states{state.state};
    for (int i = 0; i < max_steps && state.state != comm_finished; ++i) {
        communication_step(state, generated(), retrace, state.state >= 2 ? input : CommInput{});
        if (state.state != states.back()) {
            states.push_back(state.state);
        }
    }
    return states;
}

TEST(Communication, GeneratedInstallationLoadsEveryResource) {
    const CommunicationResources& resources = generated();
    EXPECT_EQ(resources.console_font.size(), 76u);
    EXPECT_EQ(resources.screen_bank.size(), 78u);
    // The second answer must be the last three bytes of the first. A first answer shorter than
    // that would make substr throw.
    EXPECT_EQ(resources.texts.second_answer,
              resources.texts.first_answer.substr(resources.texts.first_answer.size() - 3));
}

TEST(Communication, BrokenResourcesFailWithTheirMessage) {
    struct Case {
        const char* file;
        std::size_t images;
        const char* message;
    };
    // Each count is one off the sizes of 76 and 78 in the test above, one too few and one too
    // many, so both directions must be refused.
    const Case cases[] = {
        {"CON_VUET.SPR", 75, "Invalid communication sprites"},
        {"CON_VISA.SPR", 79, "Invalid communication sprites"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        // The shared installation serves the other tests, so the damage is done to a copy in a
        // temporary directory.
        copy_installation(shared_installation(), dir.path() / "install");
        const fs::path data = dir.path() / "install" / "DATA";
        std::vector<SprImage> images = load_spr(data / c.file).images;
        // Shrinking drops images from the end; growing repeats the first one, so the added image
        // is valid and only the count is wrong.
        images.resize(c.images, images.front());
        fs::remove(data / c.file);
        synth::save_bytes(data / c.file, synth::write_spr(images));
        try {
            load_communication(data);
            // Reached only when loading did not throw.
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(Communication, AnsweringYesPlaysEveryPageAndNoEndsAfterTheQuestion) {
    // The input is direction, confirm, Escape: 1 chooses yes, -1 no. Confirm stays down
    // throughout, so each wait passes at once.
    const std::vector<int> yes = play_through({1, true, false});
    EXPECT_EQ(yes.front(), 0);
    EXPECT_EQ(yes.back(), comm_finished);
    // State 7 lies between two pages, so every return to 6 is noted again and the count equals the
    // number of pages.
    EXPECT_EQ(std::count(yes.begin(), yes.end(), 6), 7) << "seven pages typed";
    EXPECT_NE(std::find(yes.begin(), yes.end(), 9), yes.end());

    const std::vector<int> no = play_through({-1, true, false});
    EXPECT_EQ(no, (std::vector<int>{0, 1, 2, 3, comm_finished}));
}

TEST(Communication, EscapeHeldWhenAPageWouldBeginClosesTheScreen) {
    struct Case {
        const char* name;
        int state;
        int figure;
        std::uint16_t ticks;
        bool escape;
        int expected_state;
    };
    const Case cases[] = {
        {"the figure has come up", 5, 72, 21, true, 8},
        {"the figure has come up, no Escape", 5, 72, 21, false, 6},
        {"a page is confirmed", 7, 73, 0, true, 8},
        {"a page is confirmed, no Escape", 7, 73, 0, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommState state = at_state(c.state);
        state.figure = c.figure;
        state.ticks = c.ticks;
        state.page = 2;
        // Zero seconds add no ticks, so the change must follow from the figure, ticks and input
        // given here. Confirm is down in all four cases; only Escape decides between closing and
        // another page.
        communication_step(state, generated(), 0.0, {0, true, c.escape});
        EXPECT_EQ(state.state, c.expected_state);
        if (c.expected_state == 8) {
            // Closing starts from the same figure whichever state it came from: 72 goes on to 73,
            // and 73 stays. The typed byte set by at_state is cleared as well.
            EXPECT_EQ(state.figure, 73);
            EXPECT_EQ(state.typed, 0u);
        }
    }
}

TEST(Communication, TicksSaturateInsteadOfWrapping) {
    struct Case {
        const char* name;
        std::vector<double> steps;
    };
    // At about 160 ticks a second, 410 s give some 65603 ticks, past the limit of 65535. Two steps
    // of 300 s give 48002 each, and 409 s reach 65443, so one more second passes the top.
    const Case cases[] = {
        {"one step longer than the counter's wrap", {410.0}},
        {"two steps that together pass it", {300.0, 300.0}},
        {"a step from just below the top", {409.0, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommState state = at_state(2); // the answer waits without resetting the counter
        for (const double seconds : c.steps) {
            communication_step(state, generated(), seconds, {});
        }
        EXPECT_EQ(state.ticks, 65535);
    }
}

TEST(Communication, BlinkCountsOnlyWhileAnAnswerOrAPageIsShown) {
    for (int s = 0; s < comm_finished; ++s) {
        SCOPED_TRACE(s);
        CommState state = at_state(s);
        // Half a tick more than eight keeps rounding from turning the result into 7 or 9.
        communication_step(state, generated(), 8.5 * one_tick, {});
        const bool counts = s == 2 || s == 6 || s == 7;
        EXPECT_EQ(state.blink, counts ? 8 : 0);
    }
    CommState state = at_state(2);
    // 155 + 8 is 163, past the end of the cycle; carrying the rest would give 3.
    state.blink = 155;
    communication_step(state, generated(), 8.5 * one_tick, {});
    EXPECT_EQ(state.blink, 0) << "restarts at 160 instead of carrying the rest";
}

TEST(Communication, ALateStepGivesOneRetraceAndDropsTheRestOfThePhase) {
    CommState state = at_state(0);
    state.fade = 10;
    communication_step(state, generated(), 3.5 * retrace, {});
    // One retrace raises the fade by 2. Counting all three whole retraces would have given 16.
    EXPECT_EQ(state.fade, 12);
    EXPECT_EQ(state.retrace_phase, 0.0);
    communication_step(state, generated(), 0.5 * retrace, {});
    // Had the earlier half been kept, the two halves would make a whole retrace and the fade would
    // be 14.
    EXPECT_EQ(state.fade, 12) << "half a retrace after the drop is not yet a retrace";
}

// Columns of a row band that differ from the picture underneath.
std::vector<int> inked_columns(const CommState& state, const std::vector<std::uint8_t>& under,
                               int top, int rows) {
    // Columns come in rising order and each at most once, since the inner loop stops at the first
    // differing row. So front() is the left edge of what was drawn.
    std::vector<int> columns;
    for (int x = 0; x < 320; ++x) {
        for (int y = top; y < top + rows; ++y) {
            const auto i = static_cast<std::size_t>(y * 320 + x);
            if (state.canvas[i] != under[i]) {
                columns.push_back(x);
                break;
            }
        }
    }
    return columns;
}

TEST(Communication, SelectedAnswerIsHiddenWhileTheBlinkIsInItsSecondHalf) {
    struct Case {
        bool yes;
        int blink;
        bool yes_shown;
        bool no_shown;
    };
    // The blink runs from 0 to 159 and its second half starts at 80. Only the selected answer goes
    // away then; the other one stays visible.
    const Case cases[] = {
        {true, 79, true, true},  {true, 80, false, true},  {true, 159, false, true},
        {false, 79, true, true}, {false, 80, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "yes " << c.yes << ", blink " << c.blink);
        CommState state = at_state(2);
        state.answer_yes = c.yes;
        state.blink = c.blink;
        communication_step(state, generated(), 0.0, {});
        // Yes is drawn in rows 30 to 37 and No in rows 40 to 47, so each band tells about one
        // answer alone.
        EXPECT_EQ(!inked_columns(state, generated().console, 30, 8).empty(), c.yes_shown);
        EXPECT_EQ(!inked_columns(state, generated().console, 40, 8).empty(), c.no_shown);
    }
}

TEST(Communication, EnglishPagesAdvanceFourPixelsPerByte) {
    // A copy, since the page text is changed and the shared resources must stay as they are.
    CommunicationResources resources = generated();
    resources.texts.pages[0] = "1 1\r 1";
    CommState state = communication_start(resources, 1);
    state.state = 6;
    state.fade = 100;
    state.typed = 0;
    communication_step(state, resources, 0.0, {});
    // The screen in this state with nothing typed, so that later only the letters differ from it.
    const std::vector<std::uint8_t> blank = state.canvas;
    state.typed = 3;
    // Shows the bytes 1, space, 1: pens at 96, 100 and 104.
    communication_step(state, resources, 0.0, {});
    // Lines are 6 rows apart, at 19 and 25, so a taller glyph is cut to 6 rows to keep the two
    // bands from overlapping.
    const int rows = std::min(font_glyph(resources.screen_bank, '1')->height, 6);
    const auto first_row = inked_columns(state, blank, 19, rows);
    ASSERT_FALSE(first_row.empty());
    // The glyph may begin a little right of the pen, so the distances are measured from its first
    // inked column and not from 96.
    const int left = first_row.front();
    EXPECT_TRUE(std::ranges::find(first_row, left + 8) != first_row.end())
        << "the third byte starts 8 pixels after the first";

    // Now all six bytes show. The space after the return takes the pen from 96 to 100, so this 1
    // begins 4 pixels right of the first.
    state.typed = 6;
    communication_step(state, resources, 0.0, {});
    const auto second_row = inked_columns(state, blank, 25, rows);
    ASSERT_FALSE(second_row.empty());
    EXPECT_EQ(second_row.front(), left + 4) << "after a return the pen starts again at 96";
}

TEST(Communication, ColoursAreScaledByTheFadeInEightBitSteps) {
    CommState state = at_state(0);
    state.fade = 49;
    communication_step(state, generated(), 0.0, {});
    // The first pixel, one in the middle (row 100, column 160) and the last.
    for (const std::size_t i : {std::size_t{0}, std::size_t{32'160}, std::size_t{63'999}}) {
        const std::uint32_t full = generated().console_palette[generated().console[i]];
        std::uint32_t expected = 0xFF;
        for (const int shift : {24, 16, 8}) {
            // Multiplies before dividing and drops the fraction: 255 * 49 / 100 is 124. Alpha is
            // not scaled and stays 0xFF.
            expected |= (((full >> shift) & 0xFF) * 49 / 100) << shift;
        }
        EXPECT_EQ(state.rgba[i], expected) << "pixel " << i;
    }
}

platform::Event key(platform::EventType type, platform::Scancode scancode, std::uint32_t window,
                    bool repeat = false) {
    platform::Event event;
    event.type = type;
    event.window_id = window;
    event.key.scancode = scancode;
    event.key.down = type == platform::EventType::KeyDown;
    event.key.repeat = repeat;
    return event;
}

TEST(DialogueKeys, ConfirmGuardIgnoresAKeyHeldFromBeforeUntilItIsReleased) {
    using platform::EventType;
    using platform::Scancode;
    constexpr std::uint32_t window = 7;
    struct Step {
        platform::Event event;
        bool confirm;
    };
    struct Case {
        const char* name;
        bool held_at_start;
        std::vector<Step> steps;
    };
    platform::Event lost;
    lost.type = EventType::WindowFocusLost;
    lost.window_id = window;
    // Copied from lost, so it names the same window.
    platform::Event gained = lost;
    gained.type = EventType::WindowFocusGained;
    // The guard goes up at the start if a key is held, and again when focus is lost. Only a
    // release lifts it, and the release of either key will do. After the focus returns, the first
    // Space press is therefore refused, and it counts only once Space has been released and
    // pressed again.
    const Case cases[] = {
        {"held at the start",
         true,
         {{key(EventType::KeyDown, Scancode::Space, window, true), false},
          {key(EventType::KeyUp, Scancode::Space, window), false},
          {key(EventType::KeyDown, Scancode::Space, window), true}}},
        {"E lifts the guard Space set",
         true,
         {{key(EventType::KeyUp, Scancode::E, window), false},
          {key(EventType::KeyDown, Scancode::Space, window), true}}},
        {"a fresh press", false, {{key(EventType::KeyDown, Scancode::E, window), true}}},
        {"a repeat", false, {{key(EventType::KeyDown, Scancode::E, window, true), false}}},
        {"another window", false, {{key(EventType::KeyDown, Scancode::E, window + 1), false}}},
        {"focus lost and regained",
         false,
         {{lost, false},
          {gained, false},
          {key(EventType::KeyDown, Scancode::Space, window), false},
          {key(EventType::KeyUp, Scancode::Space, window), false},
          {key(EventType::KeyDown, Scancode::Space, window), true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogueKeys keys = dialogue_keys_start(true, c.held_at_start);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            EXPECT_EQ(dialogue_key_event(keys, c.steps[i].event, window).confirm,
                      c.steps[i].confirm)
                << "event " << i;
        }
    }
}

TEST(DialogueKeys, HeldKeysGiveDirectionAndConfirmOnlyWithTheGuardLifted) {
    using platform::EventType;
    using platform::Scancode;
    // Starts with the guard up, so the Space press below is remembered as held but does not
    // confirm yet.
    DialogueKeys keys = dialogue_keys_start(true, true);
    dialogue_key_event(keys, key(EventType::KeyDown, Scancode::S, 1), 1);
    dialogue_key_event(keys, key(EventType::KeyDown, Scancode::Space, 1), 1);
    EXPECT_EQ(held_direction(keys), -1);
    EXPECT_FALSE(confirm_held(keys)) << "the guard is still up";
    // S has not been released, so both directions are down at this point.
    dialogue_key_event(keys, key(EventType::KeyDown, Scancode::Up, 1), 1);
    EXPECT_EQ(held_direction(keys), 1) << "up wins";
    dialogue_key_event(keys, key(EventType::KeyUp, Scancode::E, 1), 1);
    EXPECT_TRUE(confirm_held(keys)) << "E released lifts the guard; Space is still down";
    platform::Event lost;
    lost.type = EventType::WindowFocusLost;
    lost.window_id = 1;
    dialogue_key_event(keys, lost, 1);
    EXPECT_EQ(held_direction(keys), 0) << "losing focus forgets the keys";
    EXPECT_FALSE(confirm_held(keys));
}

// GoogleTest wants one fixture class per suite, and the Communication suite uses plain TEST, so
// the tests that need a window have a suite of their own.
class CommunicationWindowTest : public testing::CinematicWindowTest {};

TEST_F(CommunicationWindowTest, APresenterThatRefusesEndsTheCallAsFailed) {
    int presented = 0;
    const CinematicResult result = play_communication(window, shared_installation() / "DATA",
                                                      [&](std::span<const std::uint32_t> picture) {
                                                          EXPECT_EQ(picture.size(), 64000u);
                                                          // Accepts two pictures and refuses the third. The
                                                          // count staying at 3 shows that the call presents
                                                          // nothing after a refusal.
                                                          return ++presented < 3;
                                                      });
    EXPECT_EQ(result, CinematicResult::Failed);
    EXPECT_EQ(presented, 3);
}

TEST_F(CommunicationWindowTest, MissingResourcesAndQuitEndTheCall) {
    testing::LogCapture log;
    const auto present = [](std::span<const std::uint32_t>) { return true; };
    EXPECT_EQ(play_communication(window, "/nonexistent/DATA", present), CinematicResult::Failed);
    const std::vector<std::string> lines = log.lines();
    ASSERT_FALSE(lines.empty());
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(lines.back().rfind("Level22 communication failed: ", 0), 0u) << lines.back();

    platform::Event quit;
    quit.type = platform::EventType::Quit;
    // Queued before the call starts, so the call must find it by itself; the presenter accepts
    // everything and would never end it.
    ASSERT_TRUE(platform::push_event(quit));
    EXPECT_EQ(play_communication(window, shared_installation() / "DATA", present),
              CinematicResult::QuitRequested);
}

} // namespace
} // namespace korvalen
