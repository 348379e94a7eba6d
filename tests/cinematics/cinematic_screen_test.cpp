/*
 * Checks how a cinematic's picture reaches the window and how the renderer is handed back. The
 * drawing test goes the whole way: a guard saves the renderer, the takeover sets it up, an indexed
 * picture is presented, and the window's pixels are compared with the palette. The guard test
 * leaves its scope normally and by exception, and the last test converts indices to colours
 * without a window. The guard must be made before the takeover, since it saves the state it finds.
 */
#include "cinematic_fixture.hpp"
#include "cinematics/cinematic_screen.hpp"
#include "cinematics/renderer_state_guard.hpp"
#include "formats/anm.hpp"
#include "platform/input.hpp"
#include "synth/anm_writer.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace korvalen {
namespace {

using CinematicScreenTest = testing::CinematicWindowTest;

// A picture whose every 8x8 block has its own index, on a palette where every index differs.
AnmAnimation block_picture() {
    std::vector<std::uint8_t> palette6(768);
    for (std::size_t i = 0; i < palette6.size(); ++i) {
        // The modulus keeps each component within six bits, 0 to 63: at i = 100, 3700 + 33 is
        // 3733, which leaves 21.
        palette6[i] = static_cast<std::uint8_t>((i * 37 + i / 3) % 64);
    }
    std::vector<std::uint8_t> image(cinematic_pixel_count);
    for (int y = 0; y < cinematic_height; ++y) {
        for (int x = 0; x < cinematic_width; ++x) {
            // The block number counts 40 blocks to a row, and the cast keeps its low eight bits:
            // block row 6, column 16 gives 256, stored as 0.
            image[static_cast<std::size_t>(y * cinematic_width + x)] =
                static_cast<std::uint8_t>((y / 8) * 40 + x / 8);
        }
    }
    return decode_vga(synth::write_vga(palette6, image));
}

TEST_F(CinematicScreenTest, CanvasIsLetterboxedAtDoubleSizeThroughItsPalette) {
    const AnmAnimation picture = block_picture();
    const RendererStateGuard guard(renderer);
    take_over_renderer(renderer);
    CinematicScreen screen = make_cinematic_screen(renderer);
    screen.canvas = picture.frames.front();
    screen.palette = picture.palette;
    present_canvas(renderer, screen);

    const std::optional<platform::RgbaImage> image = renderer.read_pixels();
    ASSERT_TRUE(image) << platform::get_error();
    ASSERT_EQ(image->width, window_width);
    ASSERT_EQ(image->height, window_height);
    // Height of each bar: what the doubled picture leaves of the window's height, split evenly
    // above and below.
    constexpr int top = (window_height - 2 * cinematic_height) / 2;
    int mismatches = 0;
    for (int y = 0; y < window_height; ++y) {
        for (int x = 0; x < window_width; ++x) {
            const bool inside = y >= top && y < top + 2 * cinematic_height;
            // Two window pixels share one canvas pixel in each direction, so x = 4 and x = 5 both
            // read column 2. In the bars this index is meaningless, which is why it is used only
            // when inside is true.
            const std::size_t source =
                static_cast<std::size_t>((y - top) / 2 * cinematic_width + x / 2);
            const std::uint32_t want =
                inside ? picture.palette[screen.canvas[source]] : 0x000000FFu;
            // The counter rises only on a mismatch; all are counted but just the first three are
            // printed.
            if (image->at(x, y) != want && ++mismatches <= 3) {
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << image->at(x, y)
                              << " instead of " << want;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Presenting also leaves the converted colours in screen.rgba.
    EXPECT_EQ(screen.rgba[1], picture.palette[screen.canvas[1]]);
}

TEST_F(CinematicScreenTest, GuardGivesTheRendererBackOnEveryWayOut) {
    struct Case {
        const char* name;
        bool throws;
        RendererStateGuard::Keyboard keyboard;
    };
    const Case cases[] = {
        {"normal end", false, RendererStateGuard::Keyboard::Keep},
        {"exception", true, RendererStateGuard::Keyboard::Keep},
        {"normal end, keys released", false, RendererStateGuard::Keyboard::Reset},
        {"exception, keys released", true, RendererStateGuard::Keyboard::Reset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(platform::push_event(key_down(platform::Scancode::W)));
        // Draining makes W count as held before the guard is made, so that Keep and Reset end
        // differently.
        drain_events();
        try {
            const RendererStateGuard guard(renderer, c.keyboard);
            take_over_renderer(renderer);
            // Moves the draw colour away from its earlier value, so the guard has something to put
            // back.
            ASSERT_TRUE(renderer.set_draw_color(9, 9, 9, 9));
            EXPECT_EQ(renderer.scale(), (platform::FPoint{1.0f, 1.0f}));
            EXPECT_EQ(
                renderer.logical_presentation(),
                (platform::LogicalPresentation{cinematic_width, cinematic_height,
                                               platform::LogicalPresentationMode::Letterbox}));
            if (c.throws) {
                // The guard is destroyed while the exception unwinds, before the handler runs, so
                // the checks after the try block see the restored state in both cases.
                throw std::runtime_error("scene broke");
            }
        } catch (const std::runtime_error&) {
        }
        expect_caller_state();
        EXPECT_EQ(platform::is_key_down(platform::Scancode::W),
                  c.keyboard == RendererStateGuard::Keyboard::Keep);
        // W is still held after the Keep cases and would otherwise carry over into the next one.
        platform::reset_keyboard();
    }
}

TEST_F(CinematicScreenTest, GuardRefusesARendererItCannotRead) {
    // A default-made renderer has no state to save, so the constructor must throw instead of
    // yielding a guard.
    platform::Renderer none;
    EXPECT_THROW(RendererStateGuard guard(none), std::runtime_error);
}

TEST(ConvertCanvas, LooksEveryPixelUpAndStopsAtTheShorterSpan) {
    CinematicPalette palette{};
    for (std::uint32_t i = 0; i < palette.size(); ++i) {
        // Shifts the index above an alpha of 0xFF, so each colour tells which entry it came from:
        // 7 becomes 0x7FF.
        palette[i] = i << 8 | 0xFFu;
    }
    const std::vector<std::uint8_t> canvas = {0, 255, 7, 7, 1};
    // One entry shorter than the canvas, so the fifth index, 1, must be left out. The filler would
    // show any entry that was not written.
    std::vector<std::uint32_t> rgba(4, 0xDEADBEEFu);
    convert_canvas(canvas, palette, rgba);
    EXPECT_EQ(rgba, (std::vector<std::uint32_t>{0xFFu, 0xFFFFu, 0x7FFu, 0x7FFu}));
}

} // namespace
} // namespace korvalen
