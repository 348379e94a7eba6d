/*
 * Renders three complete helmet states with the pictures of the generated installation and
 * compares each canvas with the golden PNG named after its case. The states together exercise the
 * drawing paths in English, Spanish and French: an armed player, the same player firing beside a
 * blast, and a dead one. Alert texts are put in as English, and the status language makes the
 * drawing translate them.
 */
#include "interaction/hud.hpp"
#include "interaction/hud_fixture.hpp"
#include "player/alerts.hpp"
#include "player/player_state.hpp"
#include "render/golden_file.hpp"

#include <gtest/gtest.h>

namespace korvalen {
namespace {

HudStatus armed_status() {
    HudStatus s;
    s.health = 700;
    s.oxygen = 200000;
    s.weapon = 1;
    s.weapon_shown = true;
    s.ammo = 57;
    s.radar_on = true;
    s.radar_phase = 3;
    s.blips = {{{24, 188, 0}, {14, 192, 1}, {33, 180, 2}}};
    s.blip_count = 3;
    s.battery = 90000;
    s.battery_in_use = true;
    s.bottle_present = true;
    s.card_count = 2;
    s.injector_count = 1;
    s.alerts = {std::string(alert_builtin_text(AlertType::DoorUnlocked)),
                "ATTENTION:\r\n4M 59S UNTIL EXPLOSION!"};
    return s;
}

HudStatus firing_spanish_status() {
    HudStatus s = armed_status();
    s.weapon = 2;
    s.flash = true;
    s.barrel = 2;
    s.ammo = 8;
    s.near = true;
    // Count 9 has started the drops with delays 0 to 4 (they start at 0, 2, 4, 6 and 8), so the
    // visor is caught partly filled.
    s.near_count = 9;
    s.notice = "ZONE 3";
    s.alerts = {std::string(alert_builtin_text(AlertType::PortalLocked)),
                std::string(alert_builtin_text(AlertType::Shock))};
    s.language = language_spanish;
    return s;
}

HudStatus dead_french_status() {
    HudStatus s;
    s.health = 0;
    s.oxygen = 0;
    s.weapon = 4;
    // Asking for the weapon here proves that death overrides it.
    s.weapon_shown = true;
    s.ammo = 1234;
    s.card_count = 4;
    s.injector_count = 2;
    s.battery = 0;
    s.alerts = {"ATTENTION:\r\n0M 07S UNTIL EXPLOSION!",
                std::string(alert_builtin_text(AlertType::BatteryFailed))};
    s.language = language_french;
    return s;
}

TEST(HudGolden, HelmetPanelsOfTheGeneratedInstallation) {
    const auto data = hud_test::kit_data();
    const HudAssets assets = load_hud_assets(data, hud_test::kit_palette_number(data));
    const struct {
        const char* name;
        HudStatus status;
    } cases[] = {
        {"hud_armed_english", armed_status()},
        {"hud_firing_spanish", firing_spanish_status()},
        {"hud_dead_french", dead_french_status()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The helmet is drawn over what the canvas already holds, so each case needs its own
        // backdrop.
        auto canvas = hud_test::view_backdrop();
        ASSERT_TRUE(draw_hud(assets, c.status, canvas));
        render_test::expect_golden_png(c.name, hud_width, hud_height, canvas);
    }
}

} // namespace
} // namespace korvalen
