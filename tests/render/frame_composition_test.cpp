/*
 * Checks how compose_frame combines a large world picture with the 320 x 200 DOS frame that
 * carries the helmet panel and overlays. Composition builds both buffers so that world pixels are
 * unique and the DOS view starts as an exact reduction of the world. A DOS pixel that still equals
 * its world sample is no overlay, so a test marks overlays by changing single DOS pixels before it
 * calls compose(). It then checks blocks of output pixels and, for enlarged views, that
 * restore_world undoes the painting with the log.
 */
#include "render/frame_composition.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace korvalen {
namespace {

constexpr std::uint32_t red = 0xFF0000FF;
constexpr std::uint32_t left_edge = 0x102030FF;
constexpr std::uint32_t right_edge = 0x405060FF;

// The row is added to the third byte, so a wrong row or side shows up as a wrong colour. Row 49 on
// the right gives 0x60 + 0x31 = 0x91, which does not carry into the next byte.
std::uint32_t panel_color(int row, PanelSide side) {
    return (side == PanelSide::Left ? left_edge : right_edge) +
           (static_cast<std::uint32_t>(row) << 8);
}

// A world whose every pixel differs from every other, in a frame with room for the panel; a
// DOS frame reduced from it with a panel pattern below.
struct Composition {
    explicit Composition(const FrameLayout& layout)
        : layout(layout), samples(view_samples(layout)) {
        const std::size_t count =
            static_cast<std::size_t>(layout.world_width) * layout.world_height;
        world.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            // The index sits above the alpha byte and stays unique up to 2^24 pixels; the largest
            // world here has 3360 * 900 = 3,024,000.
            world[i] = static_cast<std::uint32_t>(i) << 8 | 0xFF;
        }
        // The original view needs no composed buffer, so composed_size has no value and the frame
        // is just as large as the world.
        const PictureSize size =
            composed_size(layout, true)
                .value_or(PictureSize{layout.world_width, layout.world_height});
        frame.assign(static_cast<std::size_t>(size.width) * size.height, 0);
        // The world takes the top rows; the rows reserved for the panel stay 0 until composing
        // fills them.
        std::copy(world.begin(), world.end(), frame.begin());
        dos.assign(dos_pixel_count, 0);
        // Fills the view rows with world samples. It has to run before a test marks its overlays,
        // as it would overwrite them.
        reduce_world(world, layout, samples, dos);
        for (int y = dos_view_height; y < dos_height; ++y) {
            for (int x = 0; x < dos_width; ++x) {
                // Row and column are packed as y * 1000 + x, which is unique because x stays below
                // 1000. The largest, 199319, shifted by 4 bits still fits under the top byte.
                dos_at(y, x) = 0xAA000000u | static_cast<std::uint32_t>(y * 1000 + x) << 4 | 0xF;
            }
        }
    }

    std::uint32_t& dos_at(int row, int column) {
        return dos[static_cast<std::size_t>(row) * dos_width + static_cast<std::size_t>(column)];
    }
    std::uint32_t world_at(int row, int column) const {
        return world[static_cast<std::size_t>(row) * layout.world_width +
                     static_cast<std::size_t>(column)];
    }
    // The world pixel that DOS pixel (i, j) was reduced from, and so the value that means no
    // overlay there.
    std::uint32_t sample(int i, int j) const {
        return world_at(samples.rows[static_cast<std::size_t>(i)],
                        samples.columns[static_cast<std::size_t>(j)]);
    }

    // Paints into `frame` and notes it in `log`. The result is kept because out() and the block
    // checks read it, so this has to be called before them.
    ComposedFrame compose(PanelEdgeColor edge = panel_color) {
        composed = compose_frame(frame, layout, true, dos, edge, log);
        return composed;
    }
    std::uint32_t out(int row, int column) const {
        return composed
            .pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(composed.width) +
                    static_cast<std::size_t>(column)];
    }
    // Whether every output pixel of the block shows `value`.
    bool block_is(int row0, int row1, int column0, int column1, std::uint32_t value) const {
        for (int y = row0; y < row1; ++y) {
            for (int x = column0; x < column1; ++x) {
                if (out(y, x) != value) {
                    return false;
                }
            }
        }
        return true;
    }
    // Compares output and world at the same coordinates, which works in the world rows where both
    // pictures have the same width.
    bool world_shows_through(int row0, int row1, int column0, int column1) const {
        for (int y = row0; y < row1; ++y) {
            for (int x = column0; x < column1; ++x) {
                if (out(y, x) != world_at(y, x)) {
                    return false;
                }
            }
        }
        return true;
    }
    // After restore_world: the world rows of the frame are the world again.
    bool world_restored() const { return std::equal(world.begin(), world.end(), frame.begin()); }

    FrameLayout layout;
    ViewSamples samples;
    std::vector<std::uint32_t> world; // as the world pass drew it
    std::vector<std::uint32_t> frame; // the world with room for the panel, composed into
    std::vector<std::uint32_t> dos;
    PaintLog log;
    ComposedFrame composed;
};

// At 320 x 150 the DOS frame already holds the finished picture, so the result points at it and
// nothing is copied.
TEST(FrameComposition, OriginalViewIsTheDosFrameItself) {
    Composition c({320, 150, 320.0, 1, false});
    c.dos_at(20, 30) = red;
    const ComposedFrame frame = c.compose();
    ASSERT_EQ(frame.error, nullptr);
    EXPECT_EQ(frame.pixels.data(), c.dos.data());
    EXPECT_EQ(frame.width, 320);
    EXPECT_EQ(frame.height, 200);
    EXPECT_DOUBLE_EQ(frame.aspect, 4.0 / 3.0);
}

// With no panel to add, the world buffer itself is returned. Aspect 0 asks for the whole output to
// be filled.
TEST(FrameComposition, WithoutTheHelmetScreenTheWorldIsStretched) {
    const FrameLayout layout{640, 360, 640.0, 1, false};
    std::vector<std::uint32_t> world(640 * 360, 0x123456FF);
    PaintLog log;
    const ComposedFrame frame = compose_frame(world, layout, false, {}, {}, log);
    ASSERT_EQ(frame.error, nullptr);
    EXPECT_EQ(frame.pixels.data(), world.data());
    EXPECT_EQ(frame.aspect, 0.0);
}

TEST(FrameComposition, UltraWideKeepsTheCornerPiecesAtTheFarEnds) {
    Composition c({560, 150, 320.0, 1, false});
    // The view is 240 columns wider than 320, so a centred DOS column j lands on 120 + j. Row 0
    // has an inset of 60, and its outer 60 columns go to the far ends instead: 0 to 59 and 500 to
    // 559.
    for (int j = 0; j < 60; ++j) {
        c.dos_at(0, j) = red;           // top-left corner piece
        c.dos_at(0, 260 + j) = red + 1; // top-right corner piece
    }
    c.dos_at(75, 10) = red + 2; // a weapon pixel in the middle rows
    const ComposedFrame frame = c.compose();
    ASSERT_EQ(frame.error, nullptr);
    ASSERT_EQ(frame.width, 560);
    ASSERT_EQ(frame.height, 200);
    EXPECT_DOUBLE_EQ(frame.aspect, 560.0 / 320.0 * 4.0 / 3.0);
    EXPECT_TRUE(c.block_is(0, 1, 0, 60, red));
    EXPECT_TRUE(c.world_shows_through(0, 1, 60, 500)) << "not at the centre of the wide view";
    EXPECT_TRUE(c.block_is(0, 1, 500, 560, red + 1));
    // Middle rows have no inset, so DOS column 10 stays centred at 120 + 10 = 130.
    EXPECT_EQ(c.out(75, 130), red + 2);
    EXPECT_TRUE(c.world_shows_through(1, 150, 0, 130));
    // Panel row 0: edge colours beside the original 320 columns.
    EXPECT_TRUE(c.block_is(150, 151, 0, 120, panel_color(0, PanelSide::Left)));
    // The panel keeps its 320 columns at 120 to 439; the 120 columns on either side take the edge
    // colours.
    EXPECT_EQ(c.out(150, 120), c.dos_at(150, 0));
    EXPECT_EQ(c.out(199, 439), c.dos_at(199, 319));
    EXPECT_TRUE(c.block_is(199, 200, 440, 560, panel_color(49, PanelSide::Right)));
    restore_world(c.frame, c.log);
    EXPECT_TRUE(c.world_restored());
}

// At scale 2 the 854 pixels are 427 native columns, and the centred 320 start at 53. DOS pixel
// (10, 101) therefore becomes native column 154, which is pixels 308 and 309 in rows 20 and 21.
TEST(FrameComposition, ScaledViewEnlargesOnlyRealOverlayPixels) {
    Composition c({854, 300, 640.0, 2, false});
    // Equal to the world sample, so it must not be enlarged: a 2 x 2 block of one colour would
    // destroy the world's finer detail.
    c.dos_at(10, 100) = c.sample(10, 100); // a weapon pixel that matches the world under it
    c.dos_at(10, 101) = red;
    c.dos_at(0, 0) = red + 1; // corner piece: native column 0, not 53
    // A right corner piece lands on native column 367, the sample of pixel (0, 314), which
    // still matches the world and so is no overlay.
    c.dos_at(0, 260) = red + 4;
    const ComposedFrame frame = c.compose();
    ASSERT_EQ(frame.error, nullptr);
    ASSERT_EQ(frame.width, 854);
    ASSERT_EQ(frame.height, 400);
    EXPECT_DOUBLE_EQ(frame.aspect, 427.0 / 320.0 * 4.0 / 3.0);
    // Native column 153 is pixels 306..307: the world keeps its own four pixels there.
    EXPECT_TRUE(c.world_shows_through(20, 22, 306, 308));
    EXPECT_TRUE(c.block_is(20, 22, 308, 310, red));
    EXPECT_TRUE(c.block_is(0, 2, 0, 2, red + 1));
    // Native column 53, where the corner piece would be if it were centred like the rest.
    EXPECT_TRUE(c.world_shows_through(0, 2, 106, 108));
    // Panel row 0 fills rows 300..301; native columns 0..52 are the left edge.
    EXPECT_TRUE(c.block_is(300, 302, 0, 106, panel_color(0, PanelSide::Left)));
    EXPECT_TRUE(c.block_is(300, 302, 106, 108, c.dos_at(150, 0)));
    EXPECT_TRUE(c.block_is(398, 400, 744, 746, c.dos_at(199, 319)));
    EXPECT_TRUE(c.block_is(398, 400, 746, 854, panel_color(49, PanelSide::Right)));
    // DOS column 260 is the first of the right-hand 60, so it moves to native column 427 - 60 =
    // 367.
    EXPECT_TRUE(c.block_is(0, 2, 734, 736, red + 4));
    // The piece painted at native column 367 covers the world pixel that DOS pixel (0, 314) is
    // compared with. That comparison must not see the new paint, or a false overlay would appear
    // at native column 314 + 107 = 421, pixels 842 and 843.
    EXPECT_TRUE(c.world_shows_through(0, 2, 842, 844));
    restore_world(c.frame, c.log);
    EXPECT_TRUE(c.world_restored());
}

// Six output pixels cover one DOS pixel in both directions here: 900 / 150 = 6, and 3360 / 6 = 560
// columns leave 120 on each side. DOS pixel (75, 160) thus fills rows 450 to 455 and columns 1680
// to 1685.
TEST(FrameComposition, NativeViewPaintsOverlaysOverTheirFractionalArea) {
    Composition c({3360, 900, 1920.0, 1, true});
    c.dos_at(75, 160) = red;
    c.dos_at(0, 0) = red + 1;
    const ComposedFrame frame = c.compose();
    ASSERT_EQ(frame.error, nullptr);
    ASSERT_EQ(frame.width, 3360);
    ASSERT_EQ(frame.height, 1200);
    EXPECT_DOUBLE_EQ(frame.aspect, 3360.0 / (6.0 * 320.0) * 4.0 / 3.0);
    EXPECT_TRUE(c.block_is(450, 456, 1680, 1686, red));
    EXPECT_TRUE(c.world_shows_through(450, 456, 1686, 1700));
    EXPECT_TRUE(c.block_is(0, 6, 0, 6, red + 1));
    EXPECT_TRUE(c.world_shows_through(0, 6, 720, 726));
    // Six output rows per panel row; 120 DOS columns of edge on each side.
    EXPECT_TRUE(c.block_is(900, 906, 0, 720, panel_color(0, PanelSide::Left)));
    EXPECT_TRUE(c.block_is(900, 906, 720, 726, c.dos_at(150, 0)));
    EXPECT_TRUE(c.block_is(906, 912, 720, 726, c.dos_at(151, 0)));
    // The last panel row starts at 199 * 6 = 1194 and the right edge at (120 + 320) * 6 = 2640.
    EXPECT_TRUE(c.block_is(1194, 1200, 2640, 3360, panel_color(49, PanelSide::Right)));
    restore_world(c.frame, c.log);
    EXPECT_TRUE(c.world_restored());
}

// A refusal returns a message and no pixels, so a caller has nothing half-composed to show. The
// two small buffers are just one row short, which tests the exact limit.
TEST(FrameComposition, RefusesBuffersThatDoNotFitTheLayout) {
    struct Case {
        std::string name;
        FrameLayout layout;
        std::size_t composed_pixels; // 0: the right size
        bool with_hud_edge;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"width not a multiple of the scale",
         {855, 300, 640.0, 2, false},
         855 * 400,
         true,
         "Invalid internal rendering scale"},
        {"fewer than 320 native columns",
         {600, 300, 640.0, 2, false},
         600 * 400,
         true,
         "Invalid internal rendering scale"},
        {"height between one and two views",
         {400, 200, 320.0, 1, false},
         400 * 250,
         true,
         "Invalid internal rendering scale"},
        {"scaled buffer too small",
         {854, 300, 640.0, 2, false},
         854 * 399,
         true,
         "Invalid high-resolution composition dimensions"},
        {"native buffer too small",
         {3360, 900, 1920.0, 1, true},
         3360 * 1199,
         true,
         "Invalid native video framebuffer"},
        {"wide view without the helmet",
         {560, 150, 320.0, 1, false},
         0,
         false,
         "Missing original HUD for widescreen panel"},
        {"scaled view without the helmet",
         {854, 300, 640.0, 2, false},
         0,
         false,
         "Missing original HUD for high-resolution view"},
        {"native view without the helmet",
         {3360, 900, 1920.0, 1, true},
         0,
         false,
         "Missing HUD for native resolution"},
    };
    for (const Case& c : cases) {
        Composition composition(c.layout);
        if (c.composed_pixels != 0) {
            // The fixture sizes its frame to suit the layout, so the wrong size has to be forced
            // afterwards.
            composition.frame.resize(c.composed_pixels);
        }
        // compose() still reports a helmet; an empty edge colour function is what stands for the
        // missing one.
        const ComposedFrame frame =
            composition.compose(c.with_hud_edge ? PanelEdgeColor(panel_color) : PanelEdgeColor());
        ASSERT_NE(frame.error, nullptr) << c.name;
        EXPECT_EQ(std::string(frame.error), c.message) << c.name;
        EXPECT_TRUE(frame.pixels.empty()) << c.name;
    }
}

} // namespace
} // namespace korvalen
