#pragma once

#include "platform/core.hpp"
#include "platform/renderer.hpp"
#include "platform/window.hpp"

#include <gtest/gtest.h>

namespace korvalen::platform::testing {

// Video up for one test (the test main selects the headless driver), torn down after it.
class VideoTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(init(Subsystem::Video)) << get_error(); }
    void TearDown() override { quit(); }
};

// A small window with a software renderer: output pixels can be read back exactly.
class RendererTest : public VideoTest {
protected:
    static constexpr int width = 64;
    static constexpr int height = 48;

    void SetUp() override {
        VideoTest::SetUp();
        window = Window::create("platform test", width, height, WindowFlags::None);
        ASSERT_TRUE(window) << get_error();
        renderer = Renderer::create(window, "software");
        ASSERT_TRUE(renderer) << get_error();
        ASSERT_TRUE(renderer.set_draw_color(0, 0, 0, 255));
        ASSERT_TRUE(renderer.clear());
    }

    void TearDown() override {
        renderer = Renderer();
        window = Window();
        VideoTest::TearDown();
    }

    RgbaImage read_all() {
        std::optional<RgbaImage> image = renderer.read_pixels();
        EXPECT_TRUE(image) << get_error();
        return image.value_or(RgbaImage{});
    }

    Window window;
    Renderer renderer;
};

} // namespace korvalen::platform::testing
