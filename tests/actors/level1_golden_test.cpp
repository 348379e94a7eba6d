/*
 * Renders one fixed view of generated level 1 and compares it with a stored picture. The view is
 * drawn with and without sprites, so that the test fails if the objects and enemies vanish, and
 * once more on four workers, which must give the same pixels.
 */
#include "actors/level1_view.hpp"
#include "render/golden_file.hpp"
#include "support/installation.hpp"
#include "world/camera.hpp"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>
#include <numeric>

namespace korvalen {
namespace {

Camera camera_at(double x, double y, double degrees) {
    Camera camera;
    camera.x = x;
    camera.y = y;
    camera.angle = degrees * std::numbers::pi / 180.0;
    return camera;
}

// The patrol hall of generated level 1 with its two patrolling enemies before the window.
const Camera patrol_hall = camera_at(3000, 2580, -95);

TEST(Level1Golden, ObjectsAndEnemiesInTheView) {
    actors_test::Level1View view(testing_support::shared_installation());
    std::vector<std::uint32_t> with_sprites;
    std::vector<std::uint32_t> without;
    DepthSet depth;
    ASSERT_TRUE(view.render(patrol_hall, 192, 120, actors_test::SpriteLayers::Drawn, with_sprites,
                            depth, nullptr));
    ASSERT_TRUE(view.render(patrol_hall, 192, 120, actors_test::SpriteLayers::None, without, depth,
                            nullptr));
    // Counts differing pixels: not_equal_to compares each pair and plus adds up the results. Both
    // frames share camera and walls, so a difference comes from the sprites, and 1000 is a small
    // part of 192 * 120 = 23040.
    const auto changed =
        std::inner_product(with_sprites.begin(), with_sprites.end(), without.begin(),
                           std::size_t{0}, std::plus<>(), std::not_equal_to<>());
    EXPECT_GT(changed, 1000u) << "sprites stand in the view";
    render_test::expect_golden_png("level1_patrol_hall_sprites", 192, 120, with_sprites);

    RenderWorkers workers(4);
    std::vector<std::uint32_t> threaded;
    ASSERT_TRUE(view.render(patrol_hall, 192, 120, actors_test::SpriteLayers::Drawn, threaded,
                            depth, &workers));
    EXPECT_EQ(threaded, with_sprites) << "the picture does not depend on the workers";
}

} // namespace
} // namespace korvalen
