/*
 * Draws whole frames of a level and checks the pixels read back, either against stored golden
 * images or by counting colours. The fixture loads the world and opens a window before each test;
 * the test then alters the session, for instance by dropping its HUD or its level, and calls draw.
 * Window, renderer and composer build on one another in that order, so they are replaced together
 * and released in reverse.
 */
#include "game/draw_frame.hpp"
#include "game/level_entry.hpp"
#include "platform/core.hpp"
#include "platform/renderer.hpp"
#include "platform/window.hpp"
#include "render/png_writer.hpp"
#include "support/golden_frame.hpp"
#include "support/installation.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

namespace korvalen {
namespace {

namespace fs = std::filesystem;

const fs::path golden_folder = fs::path(KORVALEN_SOURCE_DIR) / "tests/game/golden";

void expect_golden(const std::string& name, const platform::RgbaImage& image) {
    testing_support::expect_golden_frame(golden_folder, name, image);
}

// Level 1 of the generated installation in a session, drawn into a small window with the
// software renderer, whose pixels read back exactly.
class GameFrame : public ::testing::Test {
protected:
    static constexpr int width = 320;
    static constexpr int height = 200;

    // A fatal failure here makes GoogleTest skip the test body, so the tests can rely on a loaded
    // world and an open window.
    void SetUp() override {
        ASSERT_TRUE(platform::init(platform::Subsystem::Video)) << platform::get_error();
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_TRUE(initialize_world(session, testing_support::shared_installation() / "GAME.LAB",
                                     out, err))
            << err.str();
        open_window(width, height, ViewSettings{});
    }

    void open_window(int window_width, int window_height, const ViewSettings& settings) {
        // Also called when a window is already open, so the old objects are let go first, each
        // before the one it was built on: composer, then renderer, then window.
        composer.reset();
        renderer = platform::Renderer();
        window = platform::Window::create("game frame", window_width, window_height,
                                          platform::WindowFlags::None);
        ASSERT_TRUE(window) << platform::get_error();
        renderer = platform::Renderer::create(window, "software");
        ASSERT_TRUE(renderer) << platform::get_error();
        composer = std::make_unique<FrameComposer>(renderer, settings);
    }

    // The members' destructors run only after TearDown, which would be after platform::quit, so
    // they are released by hand while the platform is still up.
    void TearDown() override {
        composer.reset();
        renderer = platform::Renderer();
        window = platform::Window();
        platform::quit();
    }

    // Uses EXPECT because the ASSERT macros need a function returning void. If the read fails, the
    // failure is recorded and the caller gets a default image.
    platform::RgbaImage draw(bool view3d) {
        session.view3d = view3d;
        EXPECT_TRUE(draw_frame(session, *composer, renderer, Tint{})) << platform::get_error();
        std::optional<platform::RgbaImage> image = renderer.read_pixels();
        EXPECT_TRUE(image) << platform::get_error();
        return image.value_or(platform::RgbaImage{});
    }

    // Keys are pixels as red, green, blue, alpha from the highest byte down: 0x468CFFFF is red
    // 0x46, green 0x8C, blue 0xFF, opaque.
    static std::map<std::uint32_t, int> colour_counts(const platform::RgbaImage& image) {
        std::map<std::uint32_t, int> counts;
        for (const std::uint32_t pixel : image.pixels) {
            ++counts[pixel];
        }
        return counts;
    }

    platform::Window window;
    platform::Renderer renderer;
    GameSession session;
    std::unique_ptr<FrameComposer> composer;
};

// The helmet over the view: the original screen at 4:3, and widened with its panel's edge
// colours at 16:9 twice the resolution. Each window has the picture's aspect (the original's
// pixels are taller than wide), so the picture fills it.
TEST_F(GameFrame, StartOfLevelOneMatchesItsGoldenFrames) {
    // Without a placed camera, textures or HUD a frame could still be drawn, so these checks name
    // the missing piece before the comparison reports mere pixel differences.
    ASSERT_TRUE(session.camera_valid);
    ASSERT_FALSE(session.wall_materials.textures.empty());
    ASSERT_TRUE(session.floor_textures);
    ASSERT_TRUE(session.hud);
    struct Case {
        const char* name;
        int width;
        int height;
        int aspect;
        int resolution;
    };
    // 640 by 480 is exactly 4:3. For 16:9 a height of 480 gives a width of 853.3, rounded up to
    // 854.
    for (const Case& c :
         {Case{"level1_start", 640, 480, 0, 1}, Case{"level1_start_16x9_x2", 854, 480, 1, 2}}) {
        SCOPED_TRACE(c.name);
        ViewSettings settings;
        settings.aspect = c.aspect;
        settings.resolution = c.resolution;
        open_window(c.width, c.height, settings);
        const platform::RgbaImage image = draw(true);
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        expect_golden(c.name, image);
    }
}

TEST_F(GameFrame, WithoutTheHelmetTheWorldFillsTheWindow) {
    // Only the HUD goes; the camera and the level stay as loaded, so the helmet is the one
    // difference from the full view.
    session.hud.reset();
    const platform::RgbaImage image = draw(true);
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    expect_golden("level1_start_world_only", image);
}

TEST_F(GameFrame, StartThatCannotBePlacedShowsTheOverview) {
    session.camera_valid = false; // as when the world initialisation could not place it
    // Passing camera_valid, which is false here, turns the 3D view off for this frame.
    const auto counts = colour_counts(draw(session.camera_valid));
    EXPECT_GT(counts.count(0xAAAAAAFF), 0u) << "plain walls in grey";
    EXPECT_GT(counts.count(0x468CFFFF), 0u) << "door walls in blue";
    EXPECT_EQ(counts.count(0x141720FF), 0u) << "no 3D view: no ceiling";
    EXPECT_EQ(counts.count(0x2D2722FF), 0u) << "no 3D view: no floor";

    // The same overview with the camera known adds the white marker.
    session.camera_valid = true;
    // The 3D view stays off although the camera is valid again, so the camera is all that changed
    // between the two overviews.
    const auto with_camera = colour_counts(draw(false));
    const auto white = [](const std::map<std::uint32_t, int>& c) {
        const auto it = c.find(0xFFFFFFFF);
        return it == c.end() ? 0 : it->second;
    };
    // The counts are compared, not just the presence of white, so the check holds even if the
    // first overview has white pixels of its own.
    EXPECT_GT(white(with_camera), white(counts));
}

TEST_F(GameFrame, NoLevelDrawsABlackFrame) {
    session.level_file.reset();
    const auto counts = colour_counts(draw(true));
    // One entry means that all pixels share a value, so the first key speaks for the whole frame.
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts.begin()->first, 0x000000FFu);
}

} // namespace
} // namespace korvalen
