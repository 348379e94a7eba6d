/*
 * Brings the platform up and down around each test and gives the tests events, pixels and log
 * lines to work with. SetUp goes from the video subsystem to the window, the renderer on it and
 * the log hook, and TearDown undoes these in reverse. The event builders stamp the window's id on
 * what they make, so they belong between the two.
 */
#pragma once

// A 640x400 window under the headless video driver with the software renderer, whose pixels
// read back exactly, and the generated installation's data folder.

#include "platform/core.hpp"
#include "platform/events.hpp"
#include "platform/log.hpp"
#include "platform/renderer.hpp"
#include "platform/window.hpp"
#include "support/installation.hpp"

#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace korvalen::menu_test {

class MenuWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion returns from SetUp at once, but GoogleTest still runs TearDown, which
        // therefore has to cope with a window or renderer that was not made.
        ASSERT_TRUE(platform::init(platform::Subsystem::Video)) << platform::get_error();
        window = platform::Window::create("port menu", 640, 400, platform::WindowFlags::None);
        ASSERT_TRUE(window) << platform::get_error();
        renderer = platform::Renderer::create(window, "software");
        ASSERT_TRUE(renderer) << platform::get_error();
        // The hook keeps a pointer to this fixture. The lock lets a message from another thread
        // arrive while a test reads the lines.
        platform::set_log_output([this](platform::LogPriority, std::string_view message) {
            const std::lock_guard lock(log_mutex);
            log_lines.emplace_back(message);
        });
        // Throws away events queued while the window was being made, so that a test which polls
        // meets its own.
        drain();
    }

    void TearDown() override {
        // The order matters: the hook goes first because it writes into this object, then the
        // renderer before the window it was created on, and both before quit() shuts the platform
        // down.
        platform::set_log_output({});
        renderer = platform::Renderer();
        window = platform::Window();
        platform::quit();
    }

    static std::filesystem::path data_folder() {
        return testing_support::shared_installation() / "DATA";
    }

    platform::Event event(platform::EventType type) const {
        platform::Event e;
        e.type = type;
        e.window_id = window.id();
        return e;
    }

    platform::Event key(platform::Scancode scancode, bool repeat = false) const {
        platform::Event e = event(platform::EventType::KeyDown);
        e.key.scancode = scancode;
        e.key.down = true;
        e.key.repeat = repeat;
        return e;
    }

    // Window coordinates, which are the menu's logical units in this 640x400 window.
    platform::Event mouse_motion(float x, float y) const {
        platform::Event e = event(platform::EventType::MouseMotion);
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }

    platform::Event click(float x, float y) const {
        platform::Event e = event(platform::EventType::MouseButtonDown);
        e.button.button = platform::mouse_button_left;
        e.button.down = true;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        return e;
    }

    static void drain() {
        platform::Event ignored;
        while (platform::poll_event(ignored)) {
        }
    }

    std::vector<std::string> logged() {
        // Returns a copy made under the lock, so the caller can go through it while further
        // messages arrive.
        const std::lock_guard lock(log_mutex);
        return log_lines;
    }

    platform::RgbaImage read_back() {
        std::optional<platform::RgbaImage> image = renderer.read_pixels();
        EXPECT_TRUE(image) << platform::get_error();
        // A failed read is reported above and then gives an empty image, so the calling test goes
        // on without touching an empty optional.
        return image.value_or(platform::RgbaImage{});
    }

    platform::Window window;
    platform::Renderer renderer;
    std::mutex log_mutex;
    std::vector<std::string> log_lines;
};

} // namespace korvalen::menu_test
