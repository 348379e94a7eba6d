#include "game/frame_step.hpp"
#include "game/level_entry.hpp"
#include "support/installation.hpp"

#include <gtest/gtest.h>
#include <sstream>

namespace korvalen {
namespace {

class CameraCallbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_TRUE(initialize_world(session, testing_support::shared_installation() / "GAME.LAB",
                                     out, err))
            << err.str();
        ASSERT_TRUE(session.objects);
    }

    // One step of the player from `from` towards `to`, as the camera callback corrects it.
    Camera step(double from_x, double from_y, double to_x, double to_y) {
        Camera before = session.camera;
        before.x = from_x;
        before.y = from_y;
        Camera proposed = before;
        proposed.x = to_x;
        proposed.y = to_y;
        camera_callback(session)(before, proposed);
        return proposed;
    }

    SceneSprite& instance_at(double x, double y) {
        for (SceneSprite& sprite : session.objects->instances) {
            if (sprite.x == x && sprite.y == y) {
                return sprite;
            }
        }
        ADD_FAILURE() << "no object at " << x << ", " << y;
        return session.objects->instances.front();
    }

    GameSession session;
};

// The display machine of the arrival hall fills a square of half side 80; the same machine
// showing an image that fills nothing (as a broken object does) lets the player through.
TEST_F(CameraCallbackTest, SolidObjectsPushOutInTheImageTheyShowNow) {
    SceneSprite& machine = instance_at(1150, 1700);
    EXPECT_EQ(step(1150, 1600, 1150, 1650).y, 1620.0);
    machine.image = 7;
    EXPECT_EQ(step(1150, 1600, 1150, 1650).y, 1650.0);
}

// The green lamp of the arrival hall stands at (1150, 1150).
TEST_F(CameraCallbackTest, KeepsTheTintOfTheLampNearTheStep) {
    step(1160, 1300, 1160, 1160);
    EXPECT_EQ(session.light_tint, (Tint{75, 0, 63, 0, false}));
    step(1160, 1300, 1160, 1310);
    EXPECT_EQ(session.light_tint, Tint{});
    session.colored_lights = false;
    step(1160, 1300, 1160, 1160);
    EXPECT_EQ(session.light_tint, Tint{});
}

} // namespace
} // namespace korvalen
