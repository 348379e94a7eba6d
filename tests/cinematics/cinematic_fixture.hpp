/*
 * Shared support for the cinematic tests: a recorder for log lines, and a window whose renderer is
 * put into a known, unusual state. SetUp applies that state and empties the event queue, a test
 * then lets a cinematic use the renderer, and expect_caller_state() shows whether the state was
 * given back. Events for such a test are built with the window's own id.
 */
#pragma once

#include "platform/core.hpp"
#include "platform/events.hpp"
#include "platform/geometry.hpp"
#include "platform/log.hpp"
#include "platform/presentation.hpp"
#include "platform/renderer.hpp"
#include "platform/window.hpp"

#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen::testing {

// Every log line while alive (the audio thread may log too).
class LogCapture {
public:
    // The callback keeps a pointer to this object, so the object must stay at its address until
    // the destructor removes the callback.
    LogCapture() {
        platform::set_log_output([this](platform::LogPriority, std::string_view message) {
            const std::lock_guard lock(mutex_);
            lines_.emplace_back(message);
        });
    }
    // An empty output replaces the callback, which would otherwise point to a dead object.
    ~LogCapture() { platform::set_log_output({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Returns a copy made under the lock, so a test can read it while another thread is still
    // logging.
    std::vector<std::string> lines() const {
        const std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// What a caller had set on its renderer before a cinematic borrowed it.
inline const platform::LogicalPresentation caller_presentation{
    100, 50, platform::LogicalPresentationMode::Stretch};
// The two factors differ from each other and from 1, so both a swap and a reset to an unscaled
// state are noticed.
inline constexpr platform::FPoint caller_scale{2.0f, 3.0f};
inline constexpr platform::Color caller_colour{1, 2, 3, 4};

// A 640x480 window with a software renderer, so a letterboxed 320x200 picture lands doubled at
// rows 40..439 and can be read back exactly. The renderer carries the caller's state above.
class CinematicWindowTest : public ::testing::Test {
protected:
    static constexpr int window_width = 640;
    static constexpr int window_height = 480;

    // A failed step here is fatal, and GoogleTest then skips the test body but still runs
    // TearDown.
    void SetUp() override {
        ASSERT_TRUE(platform::init(platform::Subsystem::Video)) << platform::get_error();
        window = platform::Window::create("cinematic test", window_width, window_height,
                                          platform::WindowFlags::None);
        ASSERT_TRUE(window) << platform::get_error();
        renderer = platform::Renderer::create(window, "software");
        ASSERT_TRUE(renderer) << platform::get_error();
        ASSERT_TRUE(renderer.set_logical_presentation(
            caller_presentation.width, caller_presentation.height, caller_presentation.mode));
        ASSERT_TRUE(renderer.set_scale(caller_scale.x, caller_scale.y));
        ASSERT_TRUE(renderer.set_draw_color(caller_colour));
        // Creating the window may queue events of its own, and these must not be taken for events
        // of the test.
        drain_events();
    }

    // The order matters: the renderer draws to the window, and both must be released before the
    // platform shuts down.
    void TearDown() override {
        renderer = platform::Renderer();
        window = platform::Window();
        platform::quit();
    }

    void expect_caller_state() {
        EXPECT_EQ(renderer.logical_presentation(), caller_presentation);
        EXPECT_EQ(renderer.scale(), caller_scale);
        EXPECT_EQ(renderer.draw_color(), caller_colour);
    }

    // Polls until the queue is empty and returns the events in the order they arrived.
    static std::vector<platform::Event> drain_events() {
        std::vector<platform::Event> events;
        platform::Event event;
        while (platform::poll_event(event)) {
            events.push_back(event);
        }
        return events;
    }

    // Only builds the event and does not queue it. The window id lets code that filters by window
    // accept it.
    platform::Event key_down(platform::Scancode scancode, bool repeat = false) const {
        platform::Event event;
        event.type = platform::EventType::KeyDown;
        event.window_id = window.id();
        event.key.scancode = scancode;
        event.key.down = true;
        event.key.repeat = repeat;
        return event;
    }

    platform::Event window_event(platform::EventType type) const {
        platform::Event event;
        event.type = type;
        event.window_id = window.id();
        return event;
    }

    platform::Window window;
    platform::Renderer renderer;
};

} // namespace korvalen::testing
