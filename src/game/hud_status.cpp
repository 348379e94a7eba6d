/*
 * Builds the helmet's data from scratch out of a read-only session, so nothing lingers from an
 * earlier frame. The gauges come straight from the player, flash and barrel from the shots if
 * there are any, and the radar from the enemies; a part whose source is absent keeps the defaults
 * of HudStatus.
 */
#include "game/hud_status.hpp"

#include "actors/death_effect.hpp"
#include "text/localization.hpp"

namespace korvalen {

namespace {

constexpr int radar_phases = 8;

void add_radar(HudStatus& status, const GameSession& session) {
    const PlayerState& player = session.player;
    status.radar_on = player.battery_use == BatteryUse::Radar;
    if (!session.enemies) {
        return;
    }
    // Follows the enemies' ticks rather than drawn frames and wraps after 7: tick 19 gives phase
    // 3.
    status.radar_phase = session.enemies->tick_count % radar_phases;
    const NearIndicator near = near_indicator(session.enemies->death_effect);
    status.near_count = near.near_count;
    status.near = near.near;
    // The near readings above need no level or camera; the blips need both.
    if (!session.level_file || !session.camera_valid) {
        return;
    }
    const RadarPicture radar = compute_radar(session.level_file->level, *session.enemies,
                                             session.camera, status.radar_phase, status.radar_on);
    status.blips = radar.blips;
    status.blip_count = radar.blip_count;
}

} // namespace

HudStatus assemble_hud_status(const GameSession& session) {
    const PlayerState& player = session.player;
    HudStatus status;
    status.health = player.health;
    status.oxygen = player.oxygen;
    status.weapon = player.weapon;
    status.weapon_shown = alive(player) && weapons_available(session);
    if (session.shots) {
        status.flash = flash_active(*session.shots);
        status.barrel = session.shots->barrel;
    }
    status.ammo = player.ammo;
    add_radar(status, session);
    status.battery = player.battery;
    status.battery_in_use = player.battery_use != BatteryUse::Off;
    // A bottle value of 0 still counts as present; a negative one means there is none.
    status.bottle_present = player.oxygen_bottle >= 0;
    status.card_count = cards_held(player);
    status.injector_count = injectors_present(player);
    status.alerts = alert_texts(player.alerts);
    status.language = current_language();
    return status;
}

} // namespace korvalen
