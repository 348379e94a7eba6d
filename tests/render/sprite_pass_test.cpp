/*
 * Follows a sprite through the pass: projection to a screen rectangle, the box of pixels that
 * rectangle covers, then drawing with depth tests. The drawing tests set wall depths by hand on a
 * Canvas, draw a bank of text sprites and compare the result with a text picture. They cover
 * flipping, overlap, overlays, wall mounting and bad input. The last large test renders one random
 * crowd serially and with worker threads and expects identical pixels and depths.
 */
#include "render/scene_frame.hpp"
#include "render/sprite_canvas.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace korvalen {
namespace {

using namespace render_test;
using Picture = std::vector<std::string>;

TEST(SpriteProjection, ValidOnlyForDrawableImagesInFrontOfTheCamera) {
    const Sprite image = text_sprite({"ab", "cd"});
    // A 2 by 2 image needs four indices and four colours; each of these copies has three of one
    // kind.
    Sprite short_indices = image;
    short_indices.indices.pop_back();
    Sprite short_colors = image;
    short_colors.colors.pop_back();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double ahead;
        double scale;
        const Sprite* image;
        double focal;
        int width;
        bool valid;
    };
    // Each later row changes one value of the plain one, so a failure points at a single
    // condition. The near limit includes 0.01 itself. NaN needs its own row because it compares
    // false with everything, so a lone test for scale <= 0 would let it through.
    const Case cases[] = {
        {"plain", 10, 2, &image, 10, 16, true},
        {"0.01 ahead", 0.01, 2, &image, 10, 16, true},
        {"0.0099 ahead", 0.0099, 2, &image, 10, 16, false},
        {"behind", -10, 2, &image, 10, 16, false},
        {"zero scale", 10, 0, &image, 10, 16, false},
        {"negative scale", 10, -2, &image, 10, 16, false},
        {"NaN scale", 10, nan, &image, 10, 16, false},
        {"infinite scale", 10, inf, &image, 10, 16, false},
        {"indices missing", 10, 2, &short_indices, 10, 16, false},
        {"colours missing", 10, 2, &short_colors, 10, 16, false},
        {"zero focal", 10, 2, &image, 0, 16, false},
        {"empty view", 10, 2, &image, 10, 0, false},
    };
    const Sprite empty;
    for (const Case& c : cases) {
        Canvas canvas(16, 8);
        canvas.view.focal = c.focal;
        canvas.view.width = c.width;
        SceneSprite s;
        s.x = c.ahead;
        s.scale = c.scale;
        EXPECT_EQ(project_sprite(s, *c.image, canvas.view).valid, c.valid) << c.name;
    }
    SceneSprite s;
    s.x = 10;
    s.scale = 2;
    EXPECT_FALSE(project_sprite(s, empty, Canvas(16, 8).view).valid);
}

TEST(SpriteProjection, AnchorsFlipWithTheImage) {
    Sprite image = text_sprite(Picture(20, std::string(30, 'a')), 10, 5);
    const Canvas canvas(100, 60);
    SceneSprite s;
    s.x = 10;
    s.y = -3; // three units right of the view's centre
    s.z = 4;  // four above the eye
    // The scale is the image's height in world units. With 20 rows, 10 units ahead and focal
    // length 10, a texel is exactly one pixel, so anchor offsets can be subtracted directly.
    s.scale = 20;
    const SpriteProjection plain = project_sprite(s, image, canvas.view);
    ASSERT_TRUE(plain.valid);
    EXPECT_DOUBLE_EQ(plain.left, 50 + 3 - 10);
    EXPECT_DOUBLE_EQ(plain.top, 30 - 4 - 5);
    EXPECT_DOUBLE_EQ(plain.screen_width, 30);
    EXPECT_DOUBLE_EQ(plain.screen_height, 20);
    EXPECT_DOUBLE_EQ(plain.depth, 10);
    s.mirrored = true;
    s.upside_down = true;
    const SpriteProjection flipped = project_sprite(s, image, canvas.view);
    EXPECT_DOUBLE_EQ(flipped.left, 50 + 3 - 20); // as if the anchor were column 20
    // Row 5 of 20 counted from the other edge is 15, so the top moves from 21 up to 11.
    EXPECT_DOUBLE_EQ(flipped.top, 30 - 4 - 15);
}

TEST(SpriteBox, HoldsThePixelsWhoseCentresTheImageCovers) {
    struct Case {
        double left, top, size;
        SpriteBox box;
    };
    // Boxes are half open, and so is the image's extent: from 1.5 to 4.5 it includes the centre
    // 1.5 of row 1 but not the centre 4.5 of row 4, giving rows 1 to 3. The last case spans only
    // 3.2 to 3.4, between two centres, and must come out empty with equal ends.
    const Case cases[] = {
        {2.4, 1.0, 3.0, {2, 5, 1, 4}},   // centres 2.5 .. 4.5 lie in [2.4, 5.4)
        {2.6, 1.5, 3.0, {3, 6, 1, 4}},   // 2.5 is left of 2.6; 5.5 is inside [2.6, 5.6)
        {-5.0, -1.0, 8.0, {0, 3, 0, 7}}, // clamped to the frame
        {14.0, 6.0, 8.0, {14, 16, 6, 8}}, {3.2, 1.0, 0.2, {3, 3, 1, 1}}, // no centre covered
    };
    for (const Case& c : cases) {
        SpriteProjection p;
        p.left = c.left;
        p.top = c.top;
        p.screen_width = c.size;
        p.screen_height = c.size;
        const SpriteBox b = sprite_box(p, 16, 8);
        EXPECT_EQ(b.x0, c.box.x0) << c.left;
        EXPECT_EQ(b.x1, c.box.x1) << c.left;
        EXPECT_EQ(b.y0, c.box.y0) << c.left;
        EXPECT_EQ(b.y1, c.box.y1) << c.left;
    }
}

TEST(SpriteLayer, DrawsOpaqueTexelsMirroredAndUpsideDown) {
    const std::vector<Sprite> bank{text_sprite({"ab.", "c.d"})};
    struct Case {
        bool mirrored, upside_down;
        Picture picture;
    };
    const Case cases[] = {
        {false, false, {"..........", "..aabb....", "..aabb....", "..cc..dd..", "..cc..dd.."}},
        {true, false, {"..........", "....bbaa..", "....bbaa..", "..dd..cc..", "..dd..cc.."}},
        {false, true, {"..........", "..cc..dd..", "..cc..dd..", "..aabb....", "..aabb...."}},
        {true, true, {"..........", "..dd..cc..", "..dd..cc..", "....bbaa..", "....bbaa.."}},
    };
    for (const Case& c : cases) {
        Canvas canvas(10, 5);
        SceneSprite s = sprite_at(2, 1, 10, 5, 2);
        // The image is now 4 units high for 2 rows, so its 3 columns cover 6 pixels and its 2 rows
        // cover 4.
        s.scale *= 2; // two screen pixels per texel
        s.mirrored = c.mirrored;
        s.upside_down = c.upside_down;
        // The anchor is (0, 0): a flipped image hangs from its other edge, so move it back.
        if (c.mirrored) {
            // Mirroring turns anchor column 0 into column 3, which shifts the image 6 pixels left;
            // lowering y by 6 moves it right again, because screen x falls as y grows.
            s.y -= 6;
        }
        if (c.upside_down) {
            // Likewise anchor row 0 becomes row 2, 4 pixels higher, and lowering z by 4 brings the
            // image back down.
            s.z -= 4;
        }
        canvas.draw(bank, {s});
        EXPECT_EQ(canvas.picture(), c.picture) << c.mirrored << c.upside_down;
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 10; ++x) {
                // Transparent texels leave the depth alone.
                const bool drawn =
                    c.picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != '.';
                // Opaque texels store the sprite's distance, which later sprites are then tested
                // against.
                EXPECT_EQ(canvas.depth_at(x, y), drawn ? 10.0 : no_wall) << x << "," << y;
            }
        }
    }
}

TEST(SpriteLayer, DepthTestAgainstWallsAndEarlierSprites) {
    const std::vector<Sprite> bank{text_sprite({"aaaa", "aaaa"}), text_sprite({"bbbb", "bbbb"}),
                                   text_sprite({"cccc", "cccc"})};
    // sprite_at scales with the distance, so these images stay 4 by 2 pixels at every depth and
    // only the depth test decides what shows.
    const auto at = [](int x, double ahead, std::uint64_t image) {
        return sprite_at(x, 1, 12, 4, 2, ahead, image);
    };
    const auto overlay_at = [&](int x, double ahead, std::uint64_t image) {
        SceneSprite s = at(x, ahead, image);
        s.overlay = true;
        return s;
    };
    struct Case {
        const char* name;
        std::vector<SceneSprite> sprites;
        Picture picture;
    };
    // An ordinary sprite has to be strictly nearer than what is already there, while an overlay
    // may also replace a sprite at equal depth. Against the wall both must be strictly nearer: at
    // 25 the overlay covers the c in column 6 but stops at column 7, where the wall is at 25 too.
    const Case cases[] = {
        {"the earlier of two at one depth stays",
         {at(2, 20, 0), at(4, 20, 1)},
         {"............", "..aaaabb....", "..aaaabb....", "............"}},
        {"a nearer later sprite covers",
         {at(2, 20, 0), at(4, 19, 1)},
         {"............", "..aabbbb....", "..aabbbb....", "............"}},
        {"an overlay at the same depth covers",
         {at(2, 20, 0), overlay_at(4, 20, 1)},
         {"............", "..aabbbb....", "..aabbbb....", "............"}},
        {"an overlay behind does not",
         {at(2, 20, 0), overlay_at(4, 20.001, 1)},
         {"............", "..aaaabb....", "..aaaabb....", "............"}},
        {"behind the wall of columns 7..",
         {at(5, 25, 2)},
         {"............", ".....cc.....", ".....cc.....", "............"}},
        {"an overlay covers a sprite but never the wall",
         {at(5, 25, 2), overlay_at(6, 25, 1)},
         {"............", ".....cb.....", ".....cb.....", "............"}},
    };
    for (const Case& c : cases) {
        // Drawing changes the depths, so each case needs a fresh canvas.
        Canvas canvas(12, 4);
        canvas.wall(7, 12, 25);
        for (int y = 0; y < 4; ++y) {
            // With an infinite pixel depth, only column_depth can still hide a sprite in column 8.
            canvas.depth_at(8, y) = no_wall; // over the floor, yet behind the column's wall
        }
        canvas.draw(bank, c.sprites);
        EXPECT_EQ(canvas.picture(), c.picture) << c.name;
    }
}

TEST(SpriteLayer, ImageNumbersOutsideTheBankAreSkipped) {
    const std::vector<Sprite> bank{text_sprite({"a"})};
    Canvas canvas(4, 4);
    // The bank holds image 0 only, so 1 is the first number outside it.
    canvas.draw(bank, {sprite_at(1, 1, 4, 4, 1, 10, 1)});
    EXPECT_EQ(canvas.picture(), Picture(4, "...."));
    // The same sprite with a valid number does appear, so the blank picture above was due to the
    // number and not to the position.
    canvas.draw(bank, {sprite_at(1, 1, 4, 4, 1, 10, 0)});
    EXPECT_EQ(canvas.picture(), (Picture{"....", ".a..", "....", "...."}));
}

// A wall seen at a slant: its distance grows from 40 on the left to 60 on the right, linear in
// inverse distance as a plane is.
void slanted_wall(Canvas& canvas) {
    for (int x = 0; x < canvas.view.width; ++x) {
        // At width 20 this gives 40 at column 0, about 48.5 at column 10 and 60 at column 19. The
        // width must be at least 2, or the division is by zero.
        const double inverse = 1.0 / 40 + (1.0 / 60 - 1.0 / 40) * x / (canvas.view.width - 1);
        canvas.wall(x, x + 1, 1.0 / inverse);
    }
}

TEST(WallMountedSprites, StickToTheWallBehindThem) {
    const std::vector<Sprite> bank{text_sprite({"aaaa", "a..a", "aaaa"}, 2, 1)};
    Canvas canvas(20, 8);
    slanted_wall(canvas);
    // Something nearer hides the sprite's top-left pixel; it is not on the wall plane.
    canvas.depth_at(8, 2) = 5;
    const double wall_at_anchor = canvas.depth_at(10, 3);
    // Placed 0.4 behind the wall at its anchor, so a plain depth test would hide it there.
    SceneSprite s = sprite_at(8, 2, 20, 8, 3, wall_at_anchor + 0.4);
    // One pixel is s.x / 10 world units at this distance. Moving the sprite by its anchor, 2
    // columns and 1 row, puts the anchor on pixel (10, 3) and the image's corner back on (8, 2).
    s.y -= 2 * s.x / 10; // the anchor column 2 over pixel 10
    s.z -= 1 * s.x / 10;
    s.wall_mounted = true;
    canvas.draw(bank, {s});
    EXPECT_EQ(canvas.picture(),
              (Picture{"....................", "....................", ".........aaa........",
                       "........a..a........", "........aaaa........", "....................",
                       "....................", "...................."}));
    EXPECT_EQ(canvas.depth_at(8, 2), 5) << "a pixel off the plane keeps its depth";
    // Unlike an ordinary sprite, a mounted one leaves the wall's depth in place.
    EXPECT_EQ(canvas.depth_at(9, 2), canvas.depth.column_depth[9]) << "the wall stays in front";

    // As an ordinary sprite it would stand behind the nearer part of the wall.
    Canvas plain(20, 8);
    slanted_wall(plain);
    s.wall_mounted = false;
    plain.draw(bank, {s});
    // The sprite is at about 48.9. The wall is at about 46.5, 47.5 and 48.5 in columns 8 to 10, so
    // it hides them; column 11, at about 49.6, is left out of the check.
    EXPECT_EQ(plain.picture()[4].substr(8, 3), "...");
}

TEST(WallMountedSprites, OnACornerTheyAreOrdinarySprites) {
    const std::vector<Sprite> bank{text_sprite({"aaaa", "aaaa"}, 2, 1)};
    // The image covers columns 4 to 7 with its anchor on pixel (6, 3). At 29.5 it is just in front
    // of the wall at 30 but behind the one at 17, so the ordinary depth test leaves only columns 6
    // and 7. Following a wall plane across the corner would have drawn 4 and 5 as well.
    SceneSprite s = sprite_at(4, 2, 12, 6, 2, 29.5);
    s.y -= 2 * s.x / 10;
    s.z -= 1 * s.x / 10;
    s.wall_mounted = true;
    Canvas corner(12, 6);
    corner.wall(0, 6, 17);  // left of the anchor pixel: more than 40 % nearer
    corner.wall(6, 12, 30); // the anchor pixel and right of it
    corner.draw(bank, {s});
    EXPECT_EQ(corner.picture(), (Picture{"............", "............", "......aa....",
                                         "......aa....", "............", "............"}));
}

// Many sprites of every kind over uneven walls, some large enough to be split among workers.
std::vector<SceneSprite> crowd(int width, int height, std::size_t count) {
    std::mt19937_64 rng(7);
    // Returns values from lo up to but not including hi, in 10000 steps.
    const auto uniform = [&](double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(rng() % 10'000) / 10'000.0;
    };
    std::vector<SceneSprite> sprites;
    for (std::size_t i = 0; i < count; ++i) {
        // The image number runs from 0 to 3, so the bank drawn with must hold four images or some
        // sprites are skipped.
        SceneSprite s =
            sprite_at(static_cast<int>(uniform(-20, width)), static_cast<int>(uniform(-20, height)),
                      width, height, 8, uniform(5, 80), rng() % 4);
        // Before this an 8-row image is 8 pixels high. Most grow to less than 48 pixels, but every
        // fiftieth may reach almost 240, more than the 200 rows of the frame.
        s.scale *= uniform(0.5, i % 50 == 0 ? 30 : 6);
        s.mirrored = rng() % 2 == 0;
        s.upside_down = rng() % 5 == 0;
        s.overlay = rng() % 6 == 0;
        s.wall_mounted = rng() % 9 == 0;
        sprites.push_back(s);
    }
    return sprites;
}

TEST(SpriteLayer, SameFrameWithAnyNumberOfThreads) {
    const std::vector<Sprite> bank{
        text_sprite({"abcdefgh", "b......g", "c.hhhh.f", "d.h..h.e", "e.h..h.d", "f.hhhh.c",
                     "g......b", "hgfedcba"},
                    4, 7),
        text_sprite({"pppppppp", "pqqqqqqp", "pqrrrrqp", "pqrssrqp", "pqrssrqp", "pqrrrrqp",
                     "pqqqqqqp", "pppppppp"},
                    0, 0),
        text_sprite({"x......x", ".x....x.", "..x..x..", "...xx...", "...xx...", "..x..x..",
                     ".x....x.", "x......x"},
                    4, 4),
        text_sprite({"mmmmmmmm", "nnnnnnnn", "oooooooo", "mmmmmmmm", "nnnnnnnn", "oooooooo",
                     "mmmmmmmm", "nnnnnnnn"},
                    7, 0),
    };
    const int width = 320;
    const int height = 200;
    const std::vector<SceneSprite> sprites = crowd(width, height, 400);
    // Unwritten rows start out as garbage that would hide every sprite if it were read.
    const auto render = [&](RenderWorkers* workers, bool unwritten_rows = false) {
        Canvas canvas(width, height);
        for (int x = 0; x < width; ++x) {
            // Stretches of 30 columns follow a slanted plane, linear in inverse distance, and the
            // rest step between 60 and 66. Wall-mounted sprites thus meet both planes and abrupt
            // corners.
            canvas.wall(x, x + 1, x % 97 < 30 ? 1.0 / (1.0 / 30 + x * 1e-4) : 60 + x % 7);
        }
        if (unwritten_rows) {
            // A depth of 0 is nearer than any sprite. The wall distances now survive only in
            // column_depth, and because the walls fill whole columns, rows filled from it must
            // match the directly written ones.
            std::fill(canvas.depth.pixel_depth.begin(), canvas.depth.pixel_depth.end(), 0.0);
            canvas.depth.written_columns.assign(height, ColumnRange{});
        }
        canvas.draw(bank, sprites, workers);
        // Rows that no sprite touched are still unwritten, and the hash covers every depth, so
        // they have to be filled in first.
        resolve_pixel_depth(canvas.depth, width);
        return std::pair(frame_hash(canvas.pixels, &canvas.depth.pixel_depth), canvas.pixels);
    };
    const auto serial = render(nullptr);
    // Guards against equal but nearly empty frames: more than 16000 of the 64000 pixels must
    // differ from the background.
    EXPECT_GT(std::count_if(serial.second.begin(), serial.second.end(),
                            [](std::uint32_t p) { return p != canvas_background; }),
              width * height / 4)
        << "the crowd covers a good part of the frame";
    EXPECT_EQ(render(nullptr, true).first, serial.first) << "rows written on demand";
    // Overlapping sprites depend on their order, since the earlier one wins at equal depth, so
    // splitting the work must not change which sprite ends up on a pixel. Both renders share one
    // set of workers, which also exercises its reuse.
    for (const unsigned threads : {1u, 2u, 8u}) {
        RenderWorkers workers(threads);
        EXPECT_EQ(render(&workers).first, serial.first) << threads << " threads";
        EXPECT_EQ(render(&workers, true).first, serial.first)
            << threads << " threads, rows written on demand";
    }
}

TEST(SpriteLayer, RefusesBuffersOfTheWrongSize) {
    const std::vector<Sprite> bank{text_sprite({"a"})};
    Canvas canvas(4, 4);
    // The sprite's pixel has index 5, well within the 15 depths left, so a blank picture means the
    // whole draw was refused and not just the missing pixel.
    canvas.depth.pixel_depth.pop_back();
    canvas.draw(bank, {sprite_at(1, 1, 4, 4, 1)});
    EXPECT_EQ(canvas.picture(), Picture(4, "...."));
}

} // namespace
} // namespace korvalen
