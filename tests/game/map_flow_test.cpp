/*
 * Checks that the map key opens the map as the session's modal screen, or raises an alert instead
 * when enemies are near. The same first level is loaded twice, without and with its enemies, and
 * key events go straight to take_map_event.
 */
#include "game/level_entry.hpp"
#include "game/map_flow.hpp"
#include "support/installation.hpp"

#include <gtest/gtest.h>
#include <sstream>

namespace korvalen {
namespace {

// The events and the calls that handle them use this same id; no real window is created.
constexpr std::uint32_t window = 3;

platform::Event key(platform::EventType type) {
    platform::Event e;
    e.type = type;
    e.window_id = window;
    e.key.scancode = platform::Scancode::M;
    return e;
}

// Level 1 of the generated installation with its enemies or without them.
void load_level1(GameSession& session, bool enemies) {
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_TRUE(
        initialize_world(session, testing_support::shared_installation() / "GAME.LAB", out, err))
        << err.str();
    ASSERT_TRUE(session.map_assets.has_value()) << err.str();
    session.view3d = true;
    if (!enemies) {
        // Dropped after loading, so the two runs differ in nothing but the enemies.
        session.enemies.reset();
    }
}

TEST(MapFlow, TheMapOpensAsTheSessionsScreenUnlessAnAlienIsNear) {
    for (const bool enemies : {false, true}) {
        SCOPED_TRACE(enemies);
        GameSession session;
        load_level1(session, enemies);
        EXPECT_TRUE(take_map_event(session, key(platform::EventType::KeyDown), window));
        // The release lets the later KeyDown count as a new press, which closes the map.
        take_map_event(session, key(platform::EventType::KeyUp), window);
        if (enemies) {
            EXPECT_FALSE(session.modal.has_value());
            ASSERT_FALSE(session.player.alerts.entries.empty());
            EXPECT_EQ(session.player.alerts.entries.back().type, AlertType::MapBlocked);
            continue;
        }
        ASSERT_TRUE(session.modal.has_value());
        EXPECT_EQ(session.modal->kind, ModalKind::Map);
        // Starts fully white, so any darkening changes the first pixel.
        std::vector<std::uint32_t> canvas(hud_pixels, 0xFFFFFFFFu);
        EXPECT_TRUE(session.modal->draw(canvas));
        EXPECT_NE(canvas[0], 0xFFFFFFFFu) << "the view is darkened";
        EXPECT_TRUE(take_map_event(session, key(platform::EventType::KeyDown), window));
        EXPECT_FALSE(session.modal.has_value());
    }
}

} // namespace
} // namespace korvalen
