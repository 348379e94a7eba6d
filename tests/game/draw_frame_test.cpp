#include "game/draw_frame.hpp"
#include "game/game_loop.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvalen {
namespace {

TEST(DrawFrame, ShakeMovesTheViewButKeepsTheEyeInRange) {
    Camera camera;
    camera.x = 100.0;
    camera.y = 200.0;
    camera.eye_height = 160.0;
    struct Case {
        std::string name;
        bool valid;
        bool modal;
        std::optional<ViewShake> shake;
        double x;
        double eye;
    };
    const std::vector<Case> cases = {
        {"shaking", true, false, ViewShake{3.0, -2.0, 4.0}, 103.0, 164.0},
        {"up past standing", true, false, ViewShake{0.0, 0.0, 30.0}, 100.0, 165.0},
        {"down past crouching", true, false, ViewShake{0.0, 0.0, -90.0}, 100.0, 100.0},
        {"interface screen up", true, true, ViewShake{3.0, 0.0, 30.0}, 100.0, 160.0},
        {"no camera", false, false, ViewShake{3.0, 0.0, 30.0}, 100.0, 160.0},
        {"no shake", true, false, std::nullopt, 100.0, 160.0},
    };
    for (const Case& c : cases) {
        const Camera view = view_camera(camera, c.valid, c.modal, c.shake);
        EXPECT_DOUBLE_EQ(view.x, c.x) << c.name;
        EXPECT_DOUBLE_EQ(view.eye_height, c.eye) << c.name;
    }
    EXPECT_DOUBLE_EQ(view_camera(camera, true, false, ViewShake{0.0, -2.0, 0.0}).y, 198.0);
}

TEST(DrawFrame, FlashTurnsTheTintWhiteKeepingOptics) {
    const Tint lamp{30, 63, 0, 0, true};
    EXPECT_EQ(flashed_tint(lamp, 0), lamp);
    EXPECT_EQ(flashed_tint(lamp, 40), (Tint{40, 63, 63, 63, true}));
    EXPECT_EQ(flashed_tint(Tint{}, 40), (Tint{40, 63, 63, 63, false}));
}

TEST(DrawFrame, StoryFadeDarkensEachColourByteTruncating) {
    std::vector<std::uint32_t> pixels = {0xFF7F0300, 0x01020304, 0xFFFFFFFF};
    darken_picture(pixels, 50);
    EXPECT_EQ(pixels[0], 0x7F3F01FFu);
    EXPECT_EQ(pixels[1], 0x000101FFu);
    EXPECT_EQ(pixels[2], 0x7F7F7FFFu);
    std::vector<std::uint32_t> unchanged = {0x10203000};
    darken_picture(unchanged, 0);
    EXPECT_EQ(unchanged[0], 0x102030FFu);
}

TEST(DrawFrame, UnloadedPartsArePassedAsNone) {
    GameSession session;
    const FrameInputs empty = frame_inputs(session, session.camera);
    EXPECT_EQ(empty.level, nullptr);
    EXPECT_EQ(empty.materials, nullptr);
    EXPECT_EQ(empty.preview, nullptr);
    EXPECT_EQ(empty.floor, nullptr);
    EXPECT_EQ(empty.hud, nullptr);

    session.level_file.emplace();
    session.wall_materials.textures.resize(3, Texture{60, 74, std::vector<Rgb>(60 * 74)});
    session.wall_materials.preview_enabled = true;
    session.wall_materials.preview_index = 2;
    session.floor_textures.emplace();
    const FrameInputs loaded = frame_inputs(session, session.camera);
    EXPECT_EQ(loaded.level, &session.level_file->level);
    EXPECT_EQ(loaded.materials, &session.wall_materials);
    EXPECT_EQ(loaded.preview, &session.wall_materials.textures[2]);
    EXPECT_EQ(loaded.floor, &*session.floor_textures);
}

TEST(GameLoop, ExitAfterFramesHookReadsOnlyAPositiveCount) {
    EXPECT_EQ(parse_exit_after_frames(nullptr), std::nullopt);
    EXPECT_EQ(parse_exit_after_frames("3"), 3u);
    EXPECT_EQ(parse_exit_after_frames("0"), std::nullopt);
    EXPECT_EQ(parse_exit_after_frames(""), std::nullopt);
    EXPECT_EQ(parse_exit_after_frames("3x"), std::nullopt);
    EXPECT_EQ(parse_exit_after_frames("-1"), std::nullopt);
}

} // namespace
} // namespace korvalen
