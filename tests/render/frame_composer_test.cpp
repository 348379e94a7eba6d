/*
 * Runs whole frames through FrameComposer on a real window with the software renderer and reads
 * the output pixels back. The fixture supplies a level, wall materials and screen callbacks that
 * paint flat colours, so a pixel's colour tells which stage drew it. A test changes the inputs or
 * callbacks after arrange(), calls frame() and then looks at the pixels, the call counters or the
 * composer's state. Refused frames are checked through the platform error text.
 */
#include "platform/core.hpp"
#include "platform/renderer.hpp"
#include "platform/window.hpp"
#include "render/frame_composer.hpp"
#include "render/render_scene.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvalen {
namespace {

using namespace render_test;

constexpr std::uint32_t panel_grey = 0x556677FF;
constexpr std::uint32_t map_green = 0x00FF00FF;

// At 4:3, a height of 1080 allows a width of 1440, and the 480 columns left over are split into
// 240 on each side. An aspect of 0 fills the whole output. An aspect of 2 in a square output
// limits the height instead, which puts the bars above and below.
TEST(FrameComposer, LetterboxKeepsTheAspectInsideTheOutput) {
    struct Case {
        platform::Size output;
        double aspect;
        platform::FRect expected;
    };
    const std::vector<Case> cases = {
        {{1920, 1080}, 4.0 / 3.0, {240.0f, 0.0f, 1440.0f, 1080.0f}},
        {{1920, 1080}, 0.0, {0.0f, 0.0f, 1920.0f, 1080.0f}},
        {{1000, 1000}, 2.0, {0.0f, 250.0f, 1000.0f, 500.0f}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(letterbox(c.output, c.aspect), c.expected) << c.aspect;
    }
}

// The showroom level in a 640x400 window with the software renderer, and helmet screens that
// count how often they draw.
class ComposerTest : public ::testing::Test {
protected:
    // The video subsystem must exist before the window, and the window before the renderer. A
    // failed ASSERT here skips the test body, but TearDown still runs, so it has to cope with
    // members that were not set up.
    void SetUp() override {
        ASSERT_TRUE(platform::init(platform::Subsystem::Video)) << platform::get_error();
        window = platform::Window::create("composer", 640, 400, platform::WindowFlags::None);
        ASSERT_TRUE(window) << platform::get_error();
        renderer = platform::Renderer::create(window, "software");
        ASSERT_TRUE(renderer) << platform::get_error();
        materials.textures = wall_textures();
        arrange();
    }

    // A fresh composer showing the level at 4:3 with the helmet and a closed map.
    void arrange() {
        composer = std::make_unique<FrameComposer>(renderer);
        composer->settings.aspect = 0;
        hud_draws = 0;
        hud.draw = [this](std::span<std::uint32_t> dos) {
            ++hud_draws;
            // Paints from the first row under the view to the end, so the world above stays
            // visible and grey marks the panel alone.
            std::fill(dos.begin() + dos_width * dos_view_height, dos.end(), panel_grey);
            return true;
        };
        hud.edge_color = [](int, PanelSide) { return panel_grey; };
        map.draw = [this](std::span<std::uint32_t> dos) {
            // The incoming picture is saved before painting; otherwise the later comparison would
            // find the map's own green in it.
            map_input.assign(dos.begin(), dos.end());
            std::fill(dos.begin(), dos.begin() + 100, map_green);
            return true;
        };
        map.open = false;
        inputs = FrameInputs{};
        // The inputs point at fixture members, so a test can replace hud.draw or open the map
        // afterwards without assigning the pointers again.
        inputs.level = &level;
        inputs.grid = &*grid;
        inputs.camera = camera_at(2000, 2000, 30);
        inputs.materials = &materials;
        inputs.hud = &hud;
        inputs.map = &map;
    }

    // Teardown runs against the order of creation: the composer was built on the renderer and the
    // renderer on the window, so they go first and the platform shuts down last.
    void TearDown() override {
        composer.reset();
        renderer = platform::Renderer();
        window = platform::Window();
        platform::quit();
    }

    // As the game's frame drawing does: clear to black, compose, and the caller presents.
    bool frame() {
        // EXPECT is used because a fatal ASSERT can appear only in functions that return void.
        EXPECT_TRUE(renderer.set_draw_color(0, 0, 0, 255) && renderer.clear());
        const bool ok = render_frame(*composer, inputs);
        EXPECT_TRUE(ok) << platform::get_error();
        return ok;
    }

    std::uint32_t output_pixel(int x, int y) {
        const std::optional<platform::RgbaImage> image = renderer.read_pixels();
        // When reading back fails, the result is 0, which has zero alpha and so equals none of the
        // opaque colours the tests expect.
        return image ? image->at(x, y) : 0;
    }

    Level level = showroom_level();
    // Built from `level` by its initializer, so it has to be declared after it.
    std::optional<SegmentGrid> grid = build_segment_grid(level);
    WallMaterialSet materials;
    platform::Window window;
    platform::Renderer renderer;
    std::unique_ptr<FrameComposer> composer;
    HudScreen hud;
    MapScreen map;
    FrameInputs inputs;
    int hud_draws = 0;
    std::vector<std::uint32_t> map_input;
};

// A 4:3 picture 400 high is about 533 wide, which leaves roughly 53 black columns on each side; x
// = 20 lies in that border. Output row 390 corresponds to DOS row 195, inside the panel, and row
// 100 to DOS row 50, inside the view.
TEST_F(ComposerTest, OriginalViewIsLetterboxedWithItsPanel) {
    ASSERT_TRUE(frame());
    EXPECT_EQ(composer->layout, (FrameLayout{320, 150, 320.0, 1, false}));
    EXPECT_EQ(hud_draws, 1);
    // 533 x 400 in the middle of 640 x 400: the panel fills the bottom quarter.
    EXPECT_EQ(output_pixel(320, 390), panel_grey);
    EXPECT_EQ(output_pixel(20, 200), 0x000000FFu) << "letterbox border";
    EXPECT_NE(output_pixel(320, 100), panel_grey);
}

TEST_F(ComposerTest, OpenMapReusesTheFrozenFrameUntilItCloses) {
    ASSERT_TRUE(frame());
    // A copy, because the map frames that follow go through the same composer.
    const std::vector<std::uint32_t> on_screen = composer->dos;
    map.open = true;
    ASSERT_TRUE(frame());
    // Moving the camera would change the picture if the world were drawn again, so the map's input
    // has to match the frame saved before the move.
    inputs.camera = camera_at(3000, 2500, 200);
    ASSERT_TRUE(frame());
    EXPECT_EQ(hud_draws, 1) << "no new world or helmet while the map is open";
    EXPECT_EQ(map_input, on_screen) << "the map draws over the frame it opened on";
    // Output pixel (100, 1) falls on about column 28 of DOS row 0, within the 100 pixels that the
    // map painted.
    EXPECT_EQ(output_pixel(100, 1), map_green);

    map.open = false;
    ASSERT_TRUE(frame());
    EXPECT_EQ(hud_draws, 2);
    EXPECT_FALSE(composer->saved);
}

TEST_F(ComposerTest, FullScreenInteractionReplacesTheView) {
    InteractionScreen interaction;
    int draws = 0;
    interaction.state = 17;
    interaction.draw = [&draws](std::span<std::uint32_t> dos) {
        ++draws;
        std::fill(dos.begin(), dos.end(), map_green);
        return true;
    };
    inputs.interaction = &interaction;
    ASSERT_TRUE(frame());
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(hud_draws, 0);
    EXPECT_EQ(output_pixel(320, 200), map_green);

    // The composer reaches the screen through a pointer and so sees the new callback. render_frame
    // is called directly because frame() treats a refusal as a test failure.
    interaction.draw = [](std::span<std::uint32_t>) { return false; };
    EXPECT_FALSE(render_frame(*composer, inputs));
    EXPECT_EQ(platform::get_error(), "Invalid original interaction framebuffer");
}

TEST_F(ComposerTest, TintIsAppliedToTheComposedPicture) {
    std::size_t tinted_pixels = 0;
    inputs.apply_tint = [&tinted_pixels](std::span<const std::uint32_t> in,
                                         std::span<std::uint32_t> out, const Tint&) {
        tinted_pixels = in.size();
        std::fill(out.begin(), out.end(), map_green);
    };
    // The first frame keeps the default tint and must not reach the callback at all, or the count
    // would no longer be 0.
    ASSERT_TRUE(frame());
    EXPECT_EQ(tinted_pixels, 0u) << "no tint when it is not active";
    inputs.tint = {40, 63, 63, 63, false};
    ASSERT_TRUE(frame());
    EXPECT_EQ(tinted_pixels, dos_pixel_count);
    // This pixel lies in the panel, so the tint has to cover the helmet as well as the world.
    EXPECT_EQ(output_pixel(320, 390), map_green);
}

TEST_F(ComposerTest, RefusalsCarryTheirMessages) {
    struct Case {
        std::string name;
        std::function<void()> prepare;
        std::string message;
    };
    // Declares 60 x 74 = 4440 texels but holds 10.
    Texture broken_preview{60, 74, std::vector<Rgb>(10)};
    const std::vector<Case> cases = {
        {"helmet refuses", [&] { hud.draw = [](std::span<std::uint32_t>) { return false; }; },
         "Invalid HUD framebuffer"},
        {"map refuses",
         [&] {
             map.open = true;
             map.draw = [](std::span<std::uint32_t>) { return false; };
         },
         "Invalid original map framebuffer"},
        {"preview of the wrong size", [&] { inputs.preview = &broken_preview; },
         "Invalid wall texture dimensions or pixel count"},
        {"fisheye on a world it cannot distort",
         [&] {
             composer->settings.fisheye = true;
             composer->fisheye.strength = 2.0;
         },
         "Invalid fisheye world framebuffer"},
    };
    for (const Case& c : cases) {
        // Rebuilds the composer, callbacks and inputs first, so one case's refusal or fisheye
        // setting cannot cause the next one's message. The lambdas look up `composer` when called
        // and therefore change the new one.
        arrange();
        c.prepare();
        EXPECT_FALSE(render_frame(*composer, inputs)) << c.name;
        EXPECT_EQ(platform::get_error(), c.message) << c.name;
    }
}

TEST_F(ComposerTest, DosPicturesMustBeComplete) {
    // One pixel short of the 320 x 200 = 64,000 that a DOS picture needs.
    EXPECT_FALSE(present_dos_frame(*composer, std::vector<std::uint32_t>(63'999)));
    EXPECT_EQ(platform::get_error(), "Invalid presentation framebuffer");
    ASSERT_TRUE(
        present_dos_frame(*composer, std::vector<std::uint32_t>(dos_pixel_count, map_green)))
        << platform::get_error();
    EXPECT_EQ(output_pixel(320, 200), map_green);
}

TEST_F(ComposerTest, NothingToTextureDrawsTheLineView) {
    // Without materials, helmet or map there is nothing to texture or lay over the world, while
    // the level and grid remain set for the lines.
    inputs.materials = nullptr;
    inputs.hud = nullptr;
    inputs.map = nullptr;
    ASSERT_TRUE(frame());
    EXPECT_FALSE(composer->has_buffers) << "the line view needs no framebuffer";
}

} // namespace
} // namespace korvalen
