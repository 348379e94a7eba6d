/*
 * Follows a drawn frame from the renderer to a PNG on disk. The fixture draws a fixed picture,
 * asks for the next presented frame to be kept, takes it once and saves it in a folder derived
 * from the settings file's path. The request has to come before present, and taking the picture
 * empties the slot. The naming and failure tests pass small hand-made images instead.
 */
#include "game/screenshot.hpp"
#include "platform/core.hpp"
#include "platform/window.hpp"
#include "render/png_writer.hpp"
#include "support/temp_dir.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

std::string file_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ScreenshotTest : public ::testing::Test {
protected:
    // The renderer is made from the window, and the window needs video running, so the order is
    // fixed. After a failed ASSERT the test body is skipped but TearDown still runs, possibly with
    // empty handles.
    void SetUp() override {
        ASSERT_TRUE(platform::init(platform::Subsystem::Video)) << platform::get_error();
        window = platform::Window::create("screenshot test", 32, 24, platform::WindowFlags::None);
        ASSERT_TRUE(window) << platform::get_error();
        renderer = platform::Renderer::create(window, "software");
        ASSERT_TRUE(renderer) << platform::get_error();
    }

    void TearDown() override {
        // Empty handles are assigned here so that renderer and window are released before quit.
        // The members' own destructors run later, after TearDown.
        renderer = platform::Renderer();
        window = platform::Window();
        platform::quit();
    }

    // The same picture every time: a dark field with a red block.
    void draw_frame() {
        ASSERT_TRUE(renderer.set_draw_color(10, 20, 30, 255));
        ASSERT_TRUE(renderer.clear());
        ASSERT_TRUE(renderer.set_draw_color(200, 0, 0, 255));
        ASSERT_TRUE(renderer.fill_rect({4.0f, 3.0f, 10.0f, 5.0f}));
    }

    testing_support::TempDir temp;
    platform::Window window;
    platform::Renderer renderer;
};

TEST_F(ScreenshotTest, PresentedPictureIsWrittenAndTheNextFrameIsUnchanged) {
    EXPECT_FALSE(renderer.take_presented()) << "nothing kept without asking";
    draw_frame();
    renderer.keep_next_presented();
    ASSERT_TRUE(renderer.present());
    const std::optional<platform::RgbaImage> kept = renderer.take_presented();
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->width, 32);
    // Red sits in the top byte and alpha in the lowest, so 200, 0, 0, 255 reads 0xC80000FF. Point
    // 5, 4 is inside the block, which covers x 4 to 13 and y 3 to 7; point 0, 0 is in the field.
    EXPECT_EQ(kept->at(5, 4), 0xC80000FFu);
    EXPECT_EQ(kept->at(0, 0), 0x0A141EFFu);
    EXPECT_FALSE(renderer.take_presented()) << "handed over once";

    const fs::path folder = screenshot_folder(temp.path() / "settings.ini");
    EXPECT_EQ(folder, temp.path() / "screenshots");
    std::string error;
    const std::optional<fs::path> file = save_screenshot(*kept, folder, Clock::now(), error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file_bytes(*file), [&] {
        const auto png = encode_png(kept->width, kept->height, kept->pixels);
        return std::string(png.begin(), png.end());
    }());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
        << "no temporary file left";

    draw_frame();
    ASSERT_TRUE(renderer.present());
    EXPECT_FALSE(renderer.take_presented()) << "only the asked-for frame is kept";
    draw_frame();
    // Read back without presenting, then compared pixel by pixel with the kept picture, to show
    // that keeping a frame leaves later drawing alone.
    const std::optional<platform::RgbaImage> next = renderer.read_pixels();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->pixels, kept->pixels);
}

TEST_F(ScreenshotTest, ShotsOfTheSameSecondGetTheirOwnNames) {
    const Clock::time_point when = Clock::now();
    const platform::RgbaImage image{1, 1, {0xFFFFFFFFu}};
    const fs::path folder = temp.path() / "a" / "screenshots";
    std::string error;
    const std::optional<fs::path> first = save_screenshot(image, folder, when, error);
    // Same time and same folder, so the number alone separates the two files: the second save
    // moves on to 2.
    const std::optional<fs::path> second = save_screenshot(image, folder, when, error);
    ASSERT_TRUE(first && second) << error;
    EXPECT_EQ(first->filename(), screenshot_name(when, 1));
    EXPECT_EQ(second->filename(), screenshot_name(when, 2));
    EXPECT_EQ(screenshot_name(when, 2).substr(0, 9), "korvalen-");
    EXPECT_TRUE(screenshot_name(when, 2).ends_with("-2.png"));
}

TEST_F(ScreenshotTest, FailuresSayWhy) {
    std::string error;
    const platform::RgbaImage image{1, 1, {0xFFFFFFFFu}};
    EXPECT_FALSE(save_screenshot(image, {}, Clock::now(), error));
    EXPECT_EQ(error, "no preference folder");
    EXPECT_TRUE(screenshot_folder({}).empty());

    std::ofstream(temp.path() / "file") << "x"; // a file where the folder should be
    EXPECT_FALSE(save_screenshot(image, temp.path() / "file" / "screenshots", Clock::now(), error));
    EXPECT_FALSE(error.empty());

    // A 2 by 2 image needs four pixels and gets one, so the save is refused.
    const platform::RgbaImage wrong{2, 2, {0u}};
    EXPECT_FALSE(save_screenshot(wrong, temp.path() / "shots", Clock::now(), error));
}

} // namespace
} // namespace korvalen
