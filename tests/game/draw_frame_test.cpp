/*
 * Checks the step between a session and the picture drawn from it: the shaken camera, the flash
 * tint, the darkened story picture and the set of pointers handed to the composer. The first three
 * are plain calculations on their arguments. For the last, screen_layers first works out what the
 * open screen contributes, and frame_inputs combines that with the loaded parts of the session.
 */
#include "game/draw_frame.hpp"
#include "game/game_loop.hpp"
#include "render/segment_grid.hpp"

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
    // Only the eye height is limited, to the range 100 to 165: 160 + 30 stops at 165 and 160 - 90
    // at 100, while x takes the whole shift. An open screen or an invalid camera ignores the shake
    // altogether, so x stays at 100 too.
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
    // The table leaves out y, so its shift is checked here: 200 - 2.
    EXPECT_DOUBLE_EQ(view_camera(camera, true, false, ViewShake{0.0, -2.0, 0.0}).y, 198.0);
}

TEST(DrawFrame, FlashTurnsTheTintWhiteKeepingOptics) {
    const Tint lamp{30, 63, 0, 0, true};
    // A flash of 0 must hand back the lamp's tint unchanged, or lamps would lose their colour
    // whenever no bomb goes off.
    EXPECT_EQ(flashed_tint(lamp, 0), lamp);
    EXPECT_EQ(flashed_tint(lamp, 40), (Tint{40, 63, 63, 63, true}));
    // The last field comes from the tint that was there, false here and true for the lamp above.
    EXPECT_EQ(flashed_tint(Tint{}, 40), (Tint{40, 63, 63, 63, false}));
}

TEST(DrawFrame, StoryFadeDarkensEachColourByteTruncating) {
    std::vector<std::uint32_t> pixels = {0xFF7F0300, 0x01020304, 0xFFFFFFFF};
    darken_picture(pixels, 50);
    // The colours sit in the upper three bytes and the lowest byte is forced to FF. Half of FF, 7F
    // and 03 is 127, 63 and 1 after truncation, hence 7F, 3F and 01.
    EXPECT_EQ(pixels[0], 0x7F3F01FFu);
    EXPECT_EQ(pixels[1], 0x000101FFu);
    EXPECT_EQ(pixels[2], 0x7F7F7FFFu);
    std::vector<std::uint32_t> unchanged = {0x10203000};
    // Darkening by 0 keeps the colours but still sets the lowest byte.
    darken_picture(unchanged, 0);
    EXPECT_EQ(unchanged[0], 0x102030FFu);
}

TEST(DrawFrame, UnloadedPartsArePassedAsNone) {
    GameSession session;
    const ScreenLayers no_screen = screen_layers(session);
    const FrameInputs empty = frame_inputs(session, session.camera, no_screen);
    EXPECT_EQ(empty.level, nullptr);
    EXPECT_EQ(empty.materials, nullptr);
    EXPECT_EQ(empty.preview, nullptr);
    EXPECT_EQ(empty.floor, nullptr);
    EXPECT_EQ(empty.hud, nullptr);
    EXPECT_EQ(empty.grid, nullptr);
    EXPECT_EQ(empty.interaction, nullptr);
    EXPECT_EQ(empty.map, nullptr);

    session.level_file.emplace();
    // A preview needs both the enabled flag and an index into the textures; three are made so that
    // index 2 is the last valid one.
    session.wall_materials.textures.resize(3, Texture{60, 74, std::vector<Rgb>(60 * 74)});
    session.wall_materials.preview_enabled = true;
    session.wall_materials.preview_index = 2;
    session.floor_textures.emplace();
    session.segment_grid.emplace();
    const FrameInputs loaded = frame_inputs(session, session.camera, no_screen);
    // The inputs point straight into the session and copy nothing here, so the session has to
    // outlive them.
    EXPECT_EQ(loaded.level, &session.level_file->level);
    EXPECT_EQ(loaded.materials, &session.wall_materials);
    EXPECT_EQ(loaded.preview, &session.wall_materials.textures[2]);
    EXPECT_EQ(loaded.floor, &*session.floor_textures);
    EXPECT_EQ(loaded.grid, &*session.segment_grid);
}

// The screen that is up decides the composer's interaction and map layers; nothing else does.
TEST(DrawFrame, TheScreenUpGivesTheLayers) {
    struct Case {
        const char* name;
        std::optional<ModalKind> kind;
        int state;
        bool interaction;
        bool map;
    };
    const Case cases[] = {
        {"nothing up", std::nullopt, 0, false, false},
        {"terminal", ModalKind::Terminal, 3, true, false},
        {"full-screen picture", ModalKind::Interaction, 17, true, false},
        {"map", ModalKind::Map, 0, false, true},
    };
    for (const Case& c : cases) {
        GameSession session;
        if (c.kind) {
            // The second value is the screen's state, which has to arrive unchanged in the
            // interaction layer.
            session.modal = ModalScreen{*c.kind, c.state, false, {}, {}, {}};
        }
        EXPECT_EQ(modal_up(session), c.kind.has_value()) << c.name;
        const ScreenLayers screens = screen_layers(session);
        const FrameInputs inputs = frame_inputs(session, session.camera, screens);
        EXPECT_EQ(inputs.interaction != nullptr, c.interaction) << c.name;
        EXPECT_EQ(inputs.map != nullptr, c.map) << c.name;
        if (c.interaction) {
            EXPECT_EQ(inputs.interaction->state, c.state) << c.name;
        }
    }
}

} // namespace
} // namespace korvalen
