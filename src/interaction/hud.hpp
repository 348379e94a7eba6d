#pragma once

// layer: pure

#include "interaction/hud_assets.hpp"
#include "interaction/radar.hpp"
#include "render/frame_composition.hpp"
#include "text/localization.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korvalen {

// What the helmet shows in one frame, assembled by the frame step.
struct HudStatus {
    int health = 0;
    int oxygen = 0;
    int weapon = 0;            // 0..5
    bool weapon_shown = false; // false hides the weapon, its sight and its panel icon
    bool flash = false;        // the muzzle flash is up
    int barrel = 0;            // the shot system's barrel count, 0..3
    int ammo = 0;
    int near_count = 0; // enemy ticks since a blast close by
    bool near = false;
    int radar_phase = 0; // the enemy tick count modulo 8
    bool radar_on = false;
    std::array<RadarBlip, max_radar_blips> blips{};
    std::size_t blip_count = 0;
    int battery = -1; // charge in ticks; -1 none
    bool battery_in_use = false;
    bool bottle_present = false;
    int card_count = 0;
    int injector_count = 0;
    std::string notice;              // may be empty
    std::vector<std::string> alerts; // English, oldest first
    int language = language_english;
};

// Draws the helmet over the 3D view already in the 320x200 canvas: weapon, visor drops, panel,
// radar, indicators, gauges, weapon box, visor corners and texts, in that order. False, with
// nothing drawn, when the canvas is not 64,000 pixels.
bool draw_hud(const HudAssets& assets, const HudStatus& status, std::span<std::uint32_t> canvas);

// The colour that widens panel row 0..49 beyond the 320 columns: the panel picture's first or
// last pixel of that row.
std::uint32_t hud_edge_color(const HudAssets& assets, int panel_row, PanelSide side);

} // namespace korvalen
