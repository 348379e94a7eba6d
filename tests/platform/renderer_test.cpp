/*
 * Draws through the renderer, reads the pixels back and compares them with an image filled by
 * plain loops, so scaling, clipping, blending and texture uploads are judged by their visible
 * result. Most tests use the 64x48 software renderer of RendererTest, which starts out cleared to
 * opaque black, and the expected images build on that. The OpenGL tests at the end open their own
 * window on another video driver, because there textures are stored in a different byte order. In
 * either setup the renderer is released before its window, and the window before video is shut
 * down.
 */
#include "platform/renderer.hpp"
#include "platform/surface.hpp"
#include "platform/texture.hpp"
#include "platform_fixture.hpp"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// GCC defines the tested macro in AddressSanitizer builds, whose runtime supplies the leak checker
// functions. Other builds must not call them, as they would not link.
#define KORVALEN_LEAK_CHECKS 1
#else
#define KORVALEN_LEAK_CHECKS 0
#endif

namespace korvalen::platform {
namespace {

using testing::RendererTest;

// Pixels are 0xRRGGBBAA words, the layout RgbaImage gives back. Comparisons cover the whole word,
// so even black needs its FF alpha byte.
constexpr std::uint32_t black = 0x000000FF;
constexpr std::uint32_t white = 0xFFFFFFFF;
constexpr std::uint32_t red = 0xFF0000FF;
constexpr std::uint32_t green = 0x00FF00FF;
constexpr std::uint32_t blue = 0x0000FFFF;
constexpr std::uint32_t yellow = 0xFFFF00FF;

// What the output should hold, built up the plain way.
struct Expected {
    int width;
    int height;
    // Stored row by row without padding: pixel (x, y) is at y * width + x.
    std::vector<std::uint32_t> pixels;

    Expected(int w, int h, std::uint32_t colour)
        : width(w), height(h), pixels(static_cast<std::size_t>(w * h), colour) {}

    // Does no clipping, so the area must lie inside the image; a column past the right edge would
    // land in the next row. Later fills overwrite earlier ones, so call it in drawing order.
    void fill(int x, int y, int w, int h, std::uint32_t colour) {
        for (int row = y; row < y + h; ++row) {
            for (int column = x; column < x + w; ++column) {
                pixels[static_cast<std::size_t>(row * width + column)] = colour;
            }
        }
    }
};

// The sizes are asserted first because the loops index both images with the same coordinates. A
// failed assertion leaves only this helper, and the calling test carries on.
void expect_image(const RgbaImage& image, const Expected& expected) {
    ASSERT_EQ(image.width, expected.width);
    ASSERT_EQ(image.height, expected.height);
    int mismatches = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t want =
                expected.pixels[static_cast<std::size_t>(y * expected.width + x)];
            // The count goes up only for a pixel that differs, and only the first five are
            // printed, so a wholly wrong image doesn't flood the log. The check after the loops
            // still reports the full number.
            if (image.at(x, y) != want && ++mismatches <= 5) {
                ADD_FAILURE() << "pixel (" << x << "," << y << ") is " << std::hex << image.at(x, y)
                              << ", expected " << want;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(RendererTest, CreatedForItsWindow) {
    EXPECT_EQ(renderer.name(), "software");
    EXPECT_EQ(renderer.window_id(), window.id());
    // Rules out that the comparison above held merely because both ids were 0.
    EXPECT_NE(window.id(), 0u);
    EXPECT_EQ(renderer.output_size(), (Size{width, height}));
}

TEST_F(RendererTest, FrameReadsBackPixelExact) {
    ASSERT_TRUE(renderer.set_draw_color(0, 0, 255));
    ASSERT_TRUE(renderer.clear());
    ASSERT_TRUE(renderer.set_draw_color(255, 0, 0));
    ASSERT_TRUE(renderer.fill_rect({10, 5, 4, 3}));
    ASSERT_TRUE(renderer.set_draw_color(0, 255, 0));
    const std::array<FPoint, 2> points{{{1, 1}, {62, 46}}};
    ASSERT_TRUE(renderer.draw_points(points));
    ASSERT_TRUE(renderer.set_draw_color(255, 255, 255));
    // Lines include both end points, so x 20 to 29 covers ten pixels. The strip below shares its
    // corner at (50, 33) between two segments in the same way.
    ASSERT_TRUE(renderer.draw_line(20, 20, 29, 20));
    const std::array<FPoint, 3> strip{{{50, 30}, {50, 33}, {53, 33}}};
    ASSERT_TRUE(renderer.draw_lines(strip));
    ASSERT_TRUE(renderer.set_draw_color(255, 255, 0));
    ASSERT_TRUE(renderer.draw_rect({40, 10, 5, 4}));

    Expected expected(width, height, blue);
    expected.fill(10, 5, 4, 3, red);
    expected.fill(1, 1, 1, 1, green);
    expected.fill(62, 46, 1, 1, green);
    expected.fill(20, 20, 10, 1, white);
    expected.fill(50, 30, 1, 4, white);
    expected.fill(50, 33, 4, 1, white);
    // The outline of a 5x4 rectangle at (40, 10) runs along columns 40 and 44 and rows 10 and 13;
    // the inside keeps the blue of the clear.
    expected.fill(40, 10, 5, 1, yellow);
    expected.fill(40, 13, 5, 1, yellow);
    expected.fill(40, 10, 1, 4, yellow);
    expected.fill(44, 10, 1, 4, yellow);
    expect_image(read_all(), expected);
}

TEST_F(RendererTest, ReadPixelsOfAnAreaIsClippedToTheOutput) {
    ASSERT_TRUE(renderer.set_draw_color(255, 0, 0));
    ASSERT_TRUE(renderer.fill_rect({60, 40, 4, 8}));
    // Only 4 columns and 8 rows remain between (60, 40) and the edge of the 64x48 output, so the
    // 10x10 request shrinks to 4x8.
    const std::optional<RgbaImage> corner = renderer.read_pixels(Rect{60, 40, 10, 10});
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->width, 4);
    EXPECT_EQ(corner->height, 8);
    for (const std::uint32_t pixel : corner->pixels) {
        EXPECT_EQ(pixel, red);
    }
    // An area wholly outside is not an error: the result holds a value, and its image has no
    // pixels.
    const std::optional<RgbaImage> outside = renderer.read_pixels(Rect{100, 100, 5, 5});
    ASSERT_TRUE(outside);
    EXPECT_TRUE(outside->pixels.empty());
}

TEST_F(RendererTest, LetterboxedLogicalAreaDrawsReadsAndConvertsConsistently) {
    // 32x16 in a 64x48 output: scale 2, bars of 8 rows above and below.
    ASSERT_TRUE(renderer.set_logical_presentation(32, 16, LogicalPresentationMode::Letterbox));
    // The scale is the smaller of 64 / 32 = 2 and 48 / 16 = 3, which leaves 48 - 32 = 16 rows to
    // share between the bars.
    EXPECT_EQ(renderer.logical_presentation_rect(), (FRect{0, 8, 64, 32}));
    ASSERT_TRUE(renderer.set_draw_color(255, 255, 255));
    ASSERT_TRUE(renderer.fill_rect({0, 0, 32, 16}));
    ASSERT_TRUE(renderer.set_draw_color(255, 0, 0));
    // The render point under a window position, drawn there, covers that pixel.
    const std::optional<FPoint> under_mouse = renderer.render_coordinates_from_window(33, 25);
    ASSERT_TRUE(under_mouse);
    // The bar offset comes off before dividing by the scale: 33 / 2 = 16.5 and (25 - 8) / 2 = 8.5.
    EXPECT_EQ(*under_mouse, (FPoint{16.5f, 8.5f}));
    ASSERT_TRUE(renderer.draw_point(under_mouse->x, under_mouse->y));

    Expected expected(width, height, black);
    expected.fill(0, 8, 64, 32, white);
    // One render point covers 2x2 pixels at this scale, and the block starts exactly at the window
    // position that was converted. The bars stay black because the white fill covers the logical
    // area only.
    expected.fill(33, 25, 2, 2, red);
    expect_image(read_all(), expected);
}

// Positions lose the bar offset and are divided by the scale, so (10, 12) becomes (5, (12 - 8) / 2
// = 2). Relative motion is a distance and is only divided: (4, -2) becomes (2, -1).
TEST_F(RendererTest, MouseEventsOfItsWindowConvertToRenderCoordinates) {
    ASSERT_TRUE(renderer.set_logical_presentation(32, 16, LogicalPresentationMode::Letterbox));
    Event motion;
    motion.type = EventType::MouseMotion;
    motion.window_id = window.id();
    motion.motion = {0, 10, 12, 4, -2};
    ASSERT_TRUE(renderer.convert_event_to_render_coordinates(motion));
    EXPECT_FLOAT_EQ(motion.motion.x, 5);
    EXPECT_FLOAT_EQ(motion.motion.y, 2);
    EXPECT_FLOAT_EQ(motion.motion.xrel, 2);
    EXPECT_FLOAT_EQ(motion.motion.yrel, -1);

    Event button;
    button.type = EventType::MouseButtonDown;
    button.window_id = window.id();
    button.button = {mouse_button_left, true, 1, 64, 40};
    ASSERT_TRUE(renderer.convert_event_to_render_coordinates(button));
    // Window position (64, 40) is the far corner of the logical area and converts to (32, 16), its
    // full size, without being pulled back inside.
    EXPECT_FLOAT_EQ(button.button.x, 32);
    EXPECT_FLOAT_EQ(button.button.y, 16);

    // The copy is taken after the conversion, so x has to be put back to 64 to show a change. An
    // event of another window is left as it is, and the call still reports success.
    Event elsewhere = button;
    elsewhere.window_id = window.id() + 1;
    elsewhere.button.x = 64;
    ASSERT_TRUE(renderer.convert_event_to_render_coordinates(elsewhere));
    EXPECT_FLOAT_EQ(elsewhere.button.x, 64);
}

TEST_F(RendererTest, StateReadsBackAsSetIncludingDisabledPresentation) {
    ASSERT_TRUE(renderer.set_logical_presentation(320, 200, LogicalPresentationMode::Disabled));
    // Disabled mode still remembers the 320x200 it was given, although the area in use is the
    // whole output.
    EXPECT_EQ(renderer.logical_presentation(),
              (LogicalPresentation{320, 200, LogicalPresentationMode::Disabled}));
    EXPECT_EQ(renderer.logical_presentation_rect(), (FRect{0, 0, width, height}));
    ASSERT_TRUE(renderer.set_scale(1.5f, 2.0f));
    EXPECT_EQ(renderer.scale(), (FPoint{1.5f, 2.0f}));
    // A zero factor is refused; converting a position back to render coordinates would have to
    // divide by it.
    EXPECT_FALSE(renderer.set_scale(0.0f, 1.0f));
    ASSERT_TRUE(renderer.set_draw_color(Color{1, 2, 3, 4}));
    EXPECT_EQ(renderer.draw_color(), (Color{1, 2, 3, 4}));
    for (const BlendMode mode :
         {BlendMode::None, BlendMode::Blend, BlendMode::Add, BlendMode::Mod, BlendMode::Mul}) {
        ASSERT_TRUE(renderer.set_draw_blend_mode(mode));
        EXPECT_EQ(renderer.draw_blend_mode(), mode);
    }
    ASSERT_TRUE(renderer.set_clip_rect(Rect{1, 2, 3, 4}));
    EXPECT_EQ(renderer.clip_rect(), (Rect{1, 2, 3, 4}));
    // No value means clipping is off, which is not the same as a clip rectangle of size zero.
    ASSERT_TRUE(renderer.set_clip_rect(std::nullopt));
    EXPECT_EQ(renderer.clip_rect(), std::nullopt);
}

TEST_F(RendererTest, VsyncReadsBackWhatWasApplied) {
    EXPECT_EQ(renderer.vsync(), 0);
    ASSERT_TRUE(renderer.set_vsync(1)) << get_error();
    EXPECT_EQ(renderer.vsync(), 1);
    ASSERT_TRUE(renderer.set_vsync(0));
    EXPECT_EQ(renderer.vsync(), 0);
    // A refused value returns false and leaves the applied interval unchanged, as the next check
    // confirms.
    EXPECT_FALSE(renderer.set_vsync(-1));
    EXPECT_EQ(renderer.vsync(), 0);
}

// The clip rectangle is scaled like the drawing: {10, 10, 2, 1} at scale 2 lets through 4x2 pixels
// at (20, 20). The red square was drawn before the clip was set and so keeps all its 4x4 pixels.
// The blue fill and line at the end must leave no trace.
TEST_F(RendererTest, ScaleAndClipWorkInRenderCoordinates) {
    ASSERT_TRUE(renderer.set_scale(2.0f, 2.0f));
    ASSERT_TRUE(renderer.set_draw_color(255, 0, 0));
    ASSERT_TRUE(renderer.fill_rect({1, 1, 2, 2}));
    ASSERT_TRUE(renderer.set_clip_rect(Rect{10, 10, 2, 1}));
    ASSERT_TRUE(renderer.set_draw_color(0, 255, 0));
    ASSERT_TRUE(renderer.fill_rect({0, 0, 32, 24}));
    // An empty clip rectangle lets nothing through (it does not switch clipping off).
    ASSERT_TRUE(renderer.set_clip_rect(Rect{0, 0, 0, 0}));
    ASSERT_TRUE(renderer.set_draw_color(0, 0, 255));
    ASSERT_TRUE(renderer.fill_rect({0, 0, 32, 24}));
    ASSERT_TRUE(renderer.draw_line(0, 0, 31, 23));

    Expected expected(width, height, black);
    expected.fill(2, 2, 4, 4, red);
    expected.fill(20, 20, 4, 2, green);
    expect_image(read_all(), expected);
}

// If the clear obeyed the clip, only a 2x2 block would turn green; if it obeyed the presentation,
// the bars would stay black. The expected image is green throughout.
TEST_F(RendererTest, ClearIgnoresClipAndPresentation) {
    ASSERT_TRUE(renderer.set_logical_presentation(32, 16, LogicalPresentationMode::Letterbox));
    ASSERT_TRUE(renderer.set_clip_rect(Rect{0, 0, 1, 1}));
    ASSERT_TRUE(renderer.set_draw_color(0, 255, 0));
    ASSERT_TRUE(renderer.clear());
    expect_image(read_all(), Expected(width, height, green));
}

// The five points from x 1 to 5 each grow to a 3x3 block, so the line covers 15x3 pixels from (3,
// 3).
TEST_F(RendererTest, LinesThickenWithTheScale) {
    ASSERT_TRUE(renderer.set_scale(3.0f, 3.0f));
    ASSERT_TRUE(renderer.set_draw_color(255, 255, 255));
    ASSERT_TRUE(renderer.draw_line(1, 1, 5, 1));
    Expected expected(width, height, black);
    expected.fill(3, 3, 15, 3, white);
    expect_image(read_all(), expected);
}

// Red at alpha 128 over black gives 255 * 128 / 255 = 128. The tolerance of 1 allows for rounding
// in the blend, and the mask checks that green and blue stay 0 while leaving alpha out.
TEST_F(RendererTest, BlendedFillMixesWithWhatIsThere) {
    ASSERT_TRUE(renderer.set_draw_blend_mode(BlendMode::Blend));
    ASSERT_TRUE(renderer.set_draw_color(255, 0, 0, 128));
    ASSERT_TRUE(renderer.fill_rect({0, 0, 1, 1}));
    const std::uint32_t pixel = read_all().at(0, 0);
    EXPECT_NEAR(static_cast<int>(pixel >> 24), 128, 1);
    EXPECT_EQ(pixel & 0x00FFFF00u, 0u);
}

class TextureTest : public RendererTest {
protected:
    // Uses EXPECT because the ASSERT macros return without a value and do not compile in a
    // function that returns one. On failure the caller gets an empty texture, and its own
    // assertions stop the test.
    Texture make_streaming(int w, int h) {
        Texture texture =
            Texture::create(renderer, PixelFormat::Rgba8888, TextureAccess::Streaming, w, h);
        EXPECT_TRUE(texture) << get_error();
        return texture;
    }
};

TEST_F(TextureTest, StreamingUpdateWithPitchDrawsScaledNearest) {
    Texture texture = make_streaming(4, 2);
    EXPECT_EQ(texture.scale_mode(), ScaleMode::Linear);
    // The default linear filter would mix neighbouring texels when the texture is enlarged, and
    // the exact comparison below would fail.
    ASSERT_TRUE(texture.set_scale_mode(ScaleMode::Nearest));
    ASSERT_TRUE(texture.set_blend_mode(BlendMode::None));
    // Rows 6 pixels apart; the padding must never show.
    constexpr std::uint32_t pad = 0xDEADBEEF;
    // The pitch is given in bytes: 6 pixels of 4 bytes put the second row at index 6. The last row
    // needs no padding after it, so 6 + 4 = 10 words are enough.
    const std::vector<std::uint32_t> pixels = {red, green, blue, white, pad,
                                               pad, white, blue, green, red};
    ASSERT_TRUE(texture.update(pixels, 6 * 4)) << get_error();
    ASSERT_TRUE(renderer.draw_texture(texture, std::nullopt, FRect{8, 8, 8, 4}));
    // The source area starts at column 1 of the bottom row and is two texels wide, which picks
    // blue and then green.
    ASSERT_TRUE(renderer.draw_texture(texture, FRect{1, 1, 2, 1}, FRect{30, 30, 2, 1}));

    Expected expected(width, height, black);
    const std::uint32_t top[] = {red, green, blue, white};
    const std::uint32_t bottom[] = {white, blue, green, red};
    for (int i = 0; i < 4; ++i) {
        expected.fill(8 + 2 * i, 8, 2, 2, top[i]);
        expected.fill(8 + 2 * i, 10, 2, 2, bottom[i]);
    }
    expected.fill(30, 30, 1, 1, blue);
    expected.fill(31, 30, 1, 1, green);
    expect_image(read_all(), expected);
}

// With a pitch of 16 bytes two full rows need 4 + 4 = 8 pixels, one more than the 7 given. A pitch
// of 8 is shorter than a 16-byte row, and the area at x 3 with width 2 runs past the fourth
// column. The last call fits: three pixels per row, two rows, 6 in all.
TEST_F(TextureTest, UpdateRefusesTooFewPixelsOrABadArea) {
    Texture texture = make_streaming(4, 2);
    const std::vector<std::uint32_t> short_rows(7, red);
    EXPECT_FALSE(texture.update(short_rows, 16));
    EXPECT_EQ(get_error(), "Texture update holds too few pixels");
    EXPECT_FALSE(texture.update(short_rows, 8));
    EXPECT_FALSE(texture.update(short_rows, 16, Rect{3, 0, 2, 1}));
    EXPECT_TRUE(texture.update(short_rows, 12, Rect{1, 0, 3, 2}));
}

TEST_F(TextureTest, ColourAndAlphaModulationTintTheTexture) {
    Texture texture = make_streaming(1, 1);
    const std::uint32_t pixel[] = {white};
    ASSERT_TRUE(texture.update(pixel, 4));
    // Each channel is multiplied by its factor over 255, so white turns into 128, 255 and 0.
    ASSERT_TRUE(texture.set_color_mod(128, 255, 0));
    ASSERT_TRUE(texture.set_alpha_mod(255));
    EXPECT_EQ(texture.color_mod(), (Color{128, 255, 0, 255}));
    ASSERT_TRUE(renderer.draw_texture(texture, std::nullopt, FRect{0, 0, 1, 1}));
    // Puts the colour factors back to neutral, so the second pixel shows the alpha factor alone:
    // white at 64 / 255 over black gives about 64.
    ASSERT_TRUE(texture.set_color_mod(255, 255, 255));
    ASSERT_TRUE(texture.set_alpha_mod(64));
    ASSERT_TRUE(texture.set_blend_mode(BlendMode::Blend));
    ASSERT_TRUE(renderer.draw_texture(texture, std::nullopt, FRect{1, 0, 1, 1}));

    const RgbaImage image = read_all();
    EXPECT_NEAR(static_cast<int>(image.at(0, 0) >> 24), 128, 1);
    EXPECT_EQ((image.at(0, 0) >> 16) & 0xFF, 0xFFu);
    EXPECT_EQ((image.at(0, 0) >> 8) & 0xFF, 0u);
    EXPECT_NEAR(static_cast<int>(image.at(1, 0) >> 24), 64, 1);
}

// The same colour is a different word in each format, 0x112233FF or 0xFF332211, yet both must read
// back as 0x112233FF, since images read back use one fixed layout.
TEST_F(TextureTest, SurfaceTextureKeepsItsPixels) {
    for (const PixelFormat format : {PixelFormat::Rgba8888, PixelFormat::Abgr8888}) {
        Surface surface = Surface::create(2, 1, format);
        ASSERT_TRUE(surface) << get_error();
        const std::uint32_t mapped = surface.map_rgba(0x11, 0x22, 0x33, 0xFF);
        EXPECT_EQ(mapped, format == PixelFormat::Rgba8888 ? 0x112233FFu : 0xFF332211u);
        surface.row(0)[0] = mapped;
        surface.row(0)[1] = surface.map_rgba(0, 0, 0, 0);
        Texture texture = Texture::from_surface(renderer, surface);
        ASSERT_TRUE(texture) << get_error();
        EXPECT_EQ(texture.blend_mode(), BlendMode::Blend);
        ASSERT_TRUE(renderer.set_draw_color(0, 0, 255));
        // Repeated for each format, so pixels left by the first pass cannot make the second one
        // succeed.
        ASSERT_TRUE(renderer.clear());
        ASSERT_TRUE(renderer.draw_texture(texture, std::nullopt, FRect{0, 0, 2, 1}));
        const RgbaImage image = read_all();
        EXPECT_EQ(image.at(0, 0), 0x112233FFu);
        EXPECT_EQ(image.at(1, 0), blue); // fully transparent
    }
}

// Assigning an empty Renderer destroys the one the texture was made with while the Texture object
// lives on. Its calls then have to fail with an error rather than reach the destroyed texture.
TEST_F(TextureTest, OutlivingItsRendererIsHarmless) {
    Texture texture = make_streaming(2, 2);
    renderer = Renderer();
    EXPECT_FALSE(texture.set_alpha_mod(10));
    EXPECT_EQ(get_error(), "Invalid texture");
}

TEST_F(TextureTest, DrawingAnotherRenderersTextureFails) {
    Window other_window = Window::create("other", 8, 8, WindowFlags::None);
    ASSERT_TRUE(other_window);
    // Declared after its window, so it is destroyed before it when the test ends. The texture
    // below comes from the fixture's renderer, not this one.
    Renderer other = Renderer::create(other_window, "software");
    ASSERT_TRUE(other) << get_error();
    Texture texture = make_streaming(2, 2);
    EXPECT_FALSE(other.draw_texture(texture, std::nullopt, std::nullopt));
}

// The OpenGL renderers hold no 0xRRGGBBAA textures: our updates swap bytes into the order they
// hold. Needs the offscreen driver's EGL; skipped where the machine has no OpenGL.
class OpenGlTextureTest : public ::testing::TestWithParam<TextureAccess> {
protected:
    // The order matters: leak tracking goes off before the driver can allocate anything, and the
    // variable is set before init because that is when the video driver is chosen.
    void SetUp() override {
        ignore_driver_leaks(true);
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        // Copied into a string, as the pointer from getenv may no longer be valid after setenv
        // changes the variable.
        saved_driver_ = driver != nullptr ? driver : "";
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_TRUE(init(Subsystem::Video)) << get_error();
        window_ = Window::create("opengl test", 16, 8, WindowFlags::None);
        if (window_) {
            renderer_ = Renderer::create(window_, "opengl");
        }
        // Also covers a window that could not be created, since renderer_ is then still empty. A
        // skip here keeps the test body from running, but TearDown still runs and restores the
        // driver and the leak tracking.
        if (!renderer_) {
            GTEST_SKIP() << "no OpenGL renderer here: " << get_error();
        }
    }
    // Undoes SetUp in reverse. The saved driver name goes back into the environment after quit, so
    // the next init in this process chooses the same driver as before.
    void TearDown() override {
        renderer_ = Renderer();
        window_ = Window();
        quit();
        setenv("SDL_VIDEODRIVER", saved_driver_.c_str(), 1);
        ignore_driver_leaks(false);
    }

    // The system's OpenGL driver keeps allocations to the end of the process; they are not ours.
    static void ignore_driver_leaks(bool ignore) {
#if KORVALEN_LEAK_CHECKS
        // The leak checker counts these calls per thread, so each disable needs exactly one
        // enable, and an enable without a disable ends the process. SetUp and TearDown provide the
        // pair.
        if (ignore) {
            __lsan_disable();
        } else {
            __lsan_enable();
        }
#else
        (void)ignore;
#endif
    }

    std::string saved_driver_;
    // Declared before the renderer, because members are destroyed in reverse order and the
    // renderer must go first.
    Window window_;
    Renderer renderer_;
};

// Runs once for streaming and once for static access. The full update comes first, so the partial
// one can be seen to change its own two pixels and nothing else.
TEST_P(OpenGlTextureTest, UpdatedAreaReadsBackExactly) {
    Texture texture = Texture::create(renderer_, PixelFormat::Rgba8888, GetParam(), 4, 2);
    ASSERT_TRUE(texture) << get_error();
    ASSERT_TRUE(texture.set_scale_mode(ScaleMode::Nearest));
    ASSERT_TRUE(texture.set_blend_mode(BlendMode::None));
    const std::vector<std::uint32_t> all = {red, green, blue, white, yellow, black, red, green};
    ASSERT_TRUE(texture.update(all, 16)) << get_error();
    // Two pixels of a row 3 pixels long replace the middle of the bottom row.
    const std::vector<std::uint32_t> part = {0x12345678, 0x9ABCDEFF, 0xDEADBEEF};
    ASSERT_TRUE(texture.update(part, 12, Rect{1, 1, 2, 1})) << get_error();
    ASSERT_TRUE(renderer_.set_draw_color(0, 0, 0, 255));
    ASSERT_TRUE(renderer_.clear());
    ASSERT_TRUE(renderer_.draw_texture(texture, std::nullopt, FRect{0, 0, 4, 2}));
    const std::optional<RgbaImage> image = renderer_.read_pixels(Rect{0, 0, 4, 2});
    ASSERT_TRUE(image) << get_error();
    // Bottom row: yellow and green survive from the first update, and the third word of the
    // partial data is padding that must not appear. With blending off the colour bytes of
    // 0x12345678 arrive unchanged, and its alpha reads back as FF.
    const std::uint32_t expected[] = {red,    green,      blue,       white,
                                      yellow, 0x123456FF, 0x9ABCDEFF, green};
    for (int i = 0; i < 8; ++i) {
        // Four pixels make a row, so index 5 is column 1 of row 1.
        EXPECT_EQ(image->at(i % 4, i / 4), expected[i]) << "pixel " << i;
    }
}

// Pixels the caller already swapped into the stored order arrive as update() would put them.
TEST_P(OpenGlTextureTest, StoredOrderUpdatesNeedNoSwap) {
    Texture texture = Texture::create(renderer_, PixelFormat::Rgba8888, GetParam(), 4, 1);
    ASSERT_TRUE(texture) << get_error();
    EXPECT_EQ(texture.format(), PixelFormat::Rgba8888);
    // Stops the test if the stored order differs, because the byte swap below is correct for this
    // pair of formats only. The requested format is still what format() reports.
    ASSERT_EQ(texture.stored_format(), PixelFormat::Abgr8888);
    ASSERT_TRUE(texture.set_scale_mode(ScaleMode::Nearest));
    ASSERT_TRUE(texture.set_blend_mode(BlendMode::None));
    const std::vector<std::uint32_t> ours = {red, 0x123456FF, 0x9ABCDEFF, white};
    std::vector<std::uint32_t> stored;
    for (const std::uint32_t pixel : ours) {
        // Reversing the four bytes turns 0xRRGGBBAA into 0xAABBGGRR, for example 0x123456FF into
        // 0xFF563412.
        stored.push_back(__builtin_bswap32(pixel));
    }
    ASSERT_TRUE(texture.update_stored(stored, 16)) << get_error();
    // Four pixels need 16 bytes per row, so a pitch of 8 is refused. The drawing below then shows
    // that the texture still holds the first update.
    EXPECT_FALSE(texture.update_stored(stored, 8, Rect{0, 0, 4, 1}));
    EXPECT_EQ(get_error(), "Invalid texture update area or pitch");
    ASSERT_TRUE(renderer_.draw_texture(texture, std::nullopt, FRect{0, 0, 4, 1}));
    const std::optional<RgbaImage> image = renderer_.read_pixels(Rect{0, 0, 4, 1});
    ASSERT_TRUE(image) << get_error();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(image->at(i, 0), ours[static_cast<std::size_t>(i)]) << "pixel " << i;
    }
}

// Gives each TEST_P above one run per access mode, and every run goes through SetUp and TearDown
// again with its own window and renderer.
INSTANTIATE_TEST_SUITE_P(Access, OpenGlTextureTest,
                         ::testing::Values(TextureAccess::Streaming, TextureAccess::Static));

} // namespace
} // namespace korvalen::platform
