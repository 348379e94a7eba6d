#pragma once

#include "game/frame_step.hpp"
#include "game/input_controller.hpp"
#include "platform/core.hpp"
#include "platform/events.hpp"
#include "platform/window.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace korvalen::test {

// A hidden window under the headless driver with an input controller on it. Input reaches the
// controller the way it does in the game: pushed as device events, then polled.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::init(platform::Subsystem::Video)) << platform::get_error();
        window = platform::Window::create("input test", 64, 48, platform::WindowFlags::Hidden);
        ASSERT_TRUE(window) << platform::get_error();
        input = std::make_unique<InputController>(window);
        drain();
    }

    void TearDown() override {
        input.reset();
        window = platform::Window();
        platform::quit();
    }

    platform::Event event(platform::EventType type) const {
        platform::Event e;
        e.type = type;
        e.window_id = window.id();
        return e;
    }

    platform::Event key(platform::Scancode scancode, bool down, bool repeat = false) const {
        platform::Event e = event(down ? platform::EventType::KeyDown : platform::EventType::KeyUp);
        e.key.scancode = scancode;
        e.key.down = down;
        e.key.repeat = repeat;
        return e;
    }

    platform::Event click(bool down) const {
        platform::Event e =
            event(down ? platform::EventType::MouseButtonDown : platform::EventType::MouseButtonUp);
        e.button.button = platform::mouse_button_left;
        e.button.down = down;
        e.button.clicks = 1;
        return e;
    }

    platform::Event mouse_motion(float xrel) const {
        platform::Event e = event(platform::EventType::MouseMotion);
        e.motion.xrel = xrel;
        return e;
    }

    // Pushes the event and hands everything pending to the controller; returns whether any of
    // it was a classic fire press.
    bool send(const platform::Event& e, bool gameplay_keys = true) {
        platform::push_event(e);
        return drain(gameplay_keys);
    }

    bool drain(bool gameplay_keys = true) {
        bool fired = false;
        platform::Event got;
        while (platform::poll_event(got)) {
            fired = input->handle_event(got, gameplay_keys) || fired;
        }
        return fired;
    }

    void focus() { send(event(platform::EventType::WindowFocusGained)); }

    // One frame of play: devices read, camera moved for dt as the frame step moves it.
    bool frame(bool gameplay = true, double dt = 0.1) {
        moved = {};
        if (!input->update(true, gameplay)) {
            return false;
        }
        if (const std::optional<MovementIntent> intent = input->movement()) {
            moved = move_player(camera, *intent, dt, {}, {});
        }
        return true;
    }

    // This frame's intent; standing still when the camera does not move with it.
    MovementIntent intent() const { return input->movement().value_or(MovementIntent{}); }

    platform::Window window;
    MoveReport moved;
    std::unique_ptr<InputController> input;
    Camera camera;
};

} // namespace korvalen::test
