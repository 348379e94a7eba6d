/*
 * Feeds text scripts to parse_input_script and compares the events it returns, or the message of
 * the std::runtime_error it throws, with tables written out by hand. The last test goes further:
 * it arms a parsed script, presents three frames on the RendererTest renderer and polls the queue
 * after each present. Arming has to come before the first present, because presents are what the
 * script's frame numbers count.
 */
#include "platform/events.hpp"
#include "platform/input.hpp"
#include "platform/input_script.hpp"
#include "platform_fixture.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvalen::platform {
namespace {

using testing::RendererTest;

// Returns an empty string when the script parses, so a script that is accepted by mistake fails
// the comparison with its expected message. Exceptions of other types pass through and fail the
// test in GoogleTest.
std::string error_of(std::string_view script) {
    try {
        parse_input_script(script);
    } catch (const std::runtime_error& failure) {
        return failure.what();
    }
    return "";
}

// The nine script lines give eleven events, since a key or click without a direction becomes a
// press and a release. The frame 3 click stands first in the text but sorts behind frames 1 and 2,
// while events of one frame keep their script order. Comments, blank lines and a CRLF ending add
// nothing.
TEST(InputScript, ReadsEveryEventInFrameOrder) {
    const std::vector<ScriptedEvent> events = parse_input_script("# start a game\n"
                                                                 "\n"
                                                                 "3 click 10.5 20 right\r\n"
                                                                 "1 key Return\n"
                                                                 "2 key W down\n"
                                                                 "2 text  é!\n"
                                                                 "2 mouse 4 5\n"
                                                                 "4 key #58 up\n"
                                                                 "5 focus lost\n"
                                                                 "6 close\n"
                                                                 "6 quit\n");
    const struct {
        std::uint64_t frame;
        EventType type;
    } expected[] = {
        {1, EventType::KeyDown},
        {1, EventType::KeyUp},
        {2, EventType::KeyDown},
        {2, EventType::TextInput},
        {2, EventType::MouseMotion},
        {3, EventType::MouseButtonDown},
        {3, EventType::MouseButtonUp},
        {4, EventType::KeyUp},
        {5, EventType::WindowFocusLost},
        {6, EventType::WindowCloseRequested},
        {6, EventType::Quit},
    };
    // Must stop the test on a mismatch, because the loop below indexes the table by the number of
    // parsed events.
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].frame, expected[i].frame) << i;
        EXPECT_EQ(events[i].event.type, expected[i].type) << i;
    }
    EXPECT_EQ(events[0].event.key.scancode, Scancode::Return);
    EXPECT_EQ(events[2].event.key.scancode, Scancode::W);
    // The script has two spaces before the text, and neither ends up in the event.
    EXPECT_EQ(events[3].event.text, "é!");
    EXPECT_EQ(events[5].event.button.button, 3);
    EXPECT_FLOAT_EQ(events[5].event.button.x, 10.5f);
    // The script names this key by scancode number, #58, instead of by name.
    EXPECT_EQ(events[7].event.key.scancode, Scancode::F1);
}

TEST(InputScript, RefusesWhatItCannotReadWithTheLine) {
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"0 close", "Input script line 1: bad frame number 0"},
        {"x close", "Input script line 1: bad frame number x"},
        {"\n\n7", "Input script line 3: missing event"},
        {"1 key Hyper", "Input script line 1: unknown key Hyper"},
        {"1 key #512", "Input script line 1: unknown key #512"},
        {"1 key A sideways", "Input script line 1: a key goes down or up, not sideways"},
        {"1 key", "Input script line 1: wrong number of arguments for key"},
        {"1 mouse 3", "Input script line 1: wrong number of arguments for mouse"},
        {"1 mouse 3 nan", "Input script line 1: bad coordinate nan"},
        {"1 click 3 4 middle", "Input script line 1: a click is left or right, not middle"},
        {"1 focus away", "Input script line 1: focus is lost or gained, not away"},
        {"1 close now", "Input script line 1: wrong number of arguments for close"},
        {"1 text", "Input script line 1: missing text"},
        {"1 dance", "Input script line 1: unknown event dance"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(error_of(c.script), c.error) << c.script;
    }
}

// Events arrive after their frame's present, addressed to the window that presented.
TEST_F(RendererTest, ScriptedEventsFollowThePresentedFrames) {
    arm_input_script(parse_input_script("2 key Escape\n3 close\n"));
    // Empties the queue of what setting up the window and renderer may have left. The scripted
    // events are not lost, as they are queued only after a present.
    flush_events(EventType::None, EventType::RenderDeviceReset);
    std::vector<EventType> seen_after;
    for (int frame = 1; frame <= 3; ++frame) {
        ASSERT_TRUE(renderer.present());
        Event event;
        while (poll_event(event)) {
            // Other events may turn up in the queue as well and are passed over.
            if (event.type == EventType::KeyDown || event.type == EventType::KeyUp ||
                event.type == EventType::WindowCloseRequested) {
                EXPECT_EQ(event.window_id, window.id());
                EXPECT_EQ(event.key.key, event.type == EventType::WindowCloseRequested
                                             ? Keycode::Unknown
                                             : Keycode::Escape);
                seen_after.push_back(event.type);
                // The loop counter equals the presents made so far, so the key shows up after the
                // second and the close after the third.
                EXPECT_EQ(frame, event.type == EventType::WindowCloseRequested ? 3 : 2);
            }
        }
    }
    EXPECT_EQ(seen_after, (std::vector<EventType>{EventType::KeyDown, EventType::KeyUp,
                                                  EventType::WindowCloseRequested}));
    // Replaces the script with an empty one, so nothing stays armed for tests that run later in
    // the same process.
    arm_input_script({});
}

} // namespace
} // namespace korvalen::platform
