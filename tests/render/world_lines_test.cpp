/*
 * A fake canvas records the rectangles and lines that the flat world view draws, and the tests
 * compare them with values worked out from the ray caster, the wall projection and the shading.
 * Drawing first asks for the size, then fills ceiling and floor, then draws one vertical line per
 * column from left to right. Each canvas call reports success, and the first failure must end the
 * drawing.
 */
#include "render/render_scene.hpp"
#include "render/world_lines.hpp"
#include "render/world_pass.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvalen {
namespace {

// Records what the flat line view draws; any call can be made to fail.
struct FakeCanvas {
    int width = 40;
    // An odd height shows who gets the middle row: the ceiling takes 11 rows and the floor 10.
    int height = 21;
    int fail_at = -1; // call number that fails
    // One counter serves all three callbacks, so fail_at numbers calls from 0 in drawing order,
    // and -1 matches none.
    int calls = 0;
    std::vector<std::string> rects;
    std::vector<std::pair<float, float>> lines;
    std::vector<Rgb> colors;

    // The callbacks hold this object's address, so it must outlive the canvas.
    LineCanvas canvas() {
        return {[this](int& w, int& h) {
                    w = width;
                    h = height;
                    return calls++ != fail_at;
                },
                [this](int x, int y, int w, int h, Rgb c) {
                    rects.push_back(std::to_string(x) + "," + std::to_string(y) + " " +
                                    std::to_string(w) + "x" + std::to_string(h) + " " +
                                    std::to_string(c.r) + "/" + std::to_string(c.g) + "/" +
                                    std::to_string(c.b));
                    return calls++ != fail_at;
                },
                [this](float x0, float y0, float x1, float y1, Rgb c) {
                    EXPECT_EQ(x0, x1);
                    // The line's x must equal the number of lines already drawn, which proves that
                    // columns come in order without gaps.
                    EXPECT_EQ(x0, static_cast<float>(lines.size()));
                    lines.emplace_back(y0, y1);
                    colors.push_back(c);
                    return calls++ != fail_at;
                }};
    }
};

TEST(WorldLines, FlatBackgroundAndOneShadedLinePerColumn) {
    const Level level = render_test::showroom_level();
    const std::vector<Door> doors = build_doors(level);
    const Camera camera = render_test::camera_at(1100, 2500, 0);
    FakeCanvas fake;
    ASSERT_TRUE(render_world_lines(fake.canvas(), camera, level, doors, nullptr));
    EXPECT_EQ(fake.rects, (std::vector<std::string>{"0,0 40x11 20/23/32", "0,11 40x10 45/39/34"}));
    ASSERT_EQ(fake.lines.size(), 40u);
    // Each line is the column's class colour, shaded by its distance.
    const WallSegments segments = build_wall_segments(level, {camera.x, camera.y}, doors);
    const WorldView view = make_world_view(camera, 40, 21, 40);
    for (int i = 0; i < 40; ++i) {
        const WallHit hit = cast_ray(segments.walls, segments.door_faces, nullptr,
                                     {camera.x, camera.y}, column_ray(view, i));
        // 165 and 256 are the eye height and wall height that the view is expected to use.
        const WallSpan span = wall_span(21, view.focal, 165, 256, hit.distance);
        EXPECT_EQ(fake.lines[static_cast<std::size_t>(i)].first, span.line_top);
        EXPECT_EQ(fake.lines[static_cast<std::size_t>(i)].second, span.line_bottom);
        const Rgb base = wall_class_color(hit.type);
        const double s = shade(hit.distance);
        EXPECT_EQ(fake.colors[static_cast<std::size_t>(i)],
                  (Rgb{static_cast<std::uint8_t>(int(base.r * s)),
                       static_cast<std::uint8_t>(int(base.g * s)),
                       static_cast<std::uint8_t>(int(base.b * s))}));
    }
}

TEST(WorldLines, StopsAtTheFirstFailedCallAndDrawsNothingWithoutArea) {
    const Level level = render_test::showroom_level();
    const Camera camera = render_test::camera_at(2000, 2000, 0);
    // Call 0 is the size query, 1 and 2 are the rectangles, 3 is the first line and 20 is the line
    // of column 17.
    for (const int fail_at : {0, 1, 2, 3, 20}) {
        FakeCanvas fake;
        fake.fail_at = fail_at;
        EXPECT_FALSE(render_world_lines(fake.canvas(), camera, level, {}, nullptr)) << fail_at;
        EXPECT_EQ(fake.calls, fail_at + 1);
    }
    FakeCanvas empty;
    empty.height = 0;
    // No area counts as success, not as a failed call.
    EXPECT_TRUE(render_world_lines(empty.canvas(), camera, level, {}, nullptr));
    EXPECT_TRUE(empty.rects.empty());
}

} // namespace
} // namespace korvalen
