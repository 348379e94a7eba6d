#pragma once

// layer: pure

// The plan of the current zone with the player's place and a compass, drawn over a darkened
// copy of the view; the map key opens and closes it.

#include "formats/spr.hpp"
#include "interaction/hud_canvas.hpp"
#include "platform/events.hpp"
#include "player/alerts.hpp"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace korvalen {

inline constexpr std::size_t map_zone_count = 30;
inline constexpr std::size_t compass_image_count = 10;
inline constexpr std::size_t map_ramp_size = 255;
// The marker shows for this long, then hides for as long.
inline constexpr double map_blink_seconds = 0.25;

struct MapAssets {
    std::vector<SprImage> plans;                     // MAP.SPR, one per zone
    std::vector<SprImage> compass;                   // BOUSSOLE.SPR: rose, eight needles, marker
    HudColors colors{};                              // PAL_DI.PAL
    std::array<std::uint32_t, map_ramp_size> ramp{}; // light to dark
    // The ramp colour for each sum of three 6-bit components (0..189).
    std::array<std::uint32_t, 190> shade{};
    std::vector<std::uint8_t> font_3x8;
};

// Throws std::runtime_error with the first fault's message; the readers' own errors pass through.
MapAssets load_map_assets(const std::filesystem::path& data_folder);

// Checks the banks' counts and sizes and fills the ramp (used by the loader and by tests).
MapAssets make_map_assets(std::vector<SprImage> plans, std::vector<SprImage> compass,
                          const HudColors& colors, std::vector<std::uint8_t> font_3x8);

struct MapState {
    bool open = false;
    int zone = 0;
    double x = 0.0; // where the player stood when it opened
    double y = 0.0;
    double angle = 0.0;         // radians
    std::bitset<512> keys_down; // by scan code
    bool blink = true;          // the marker is drawn this frame
    double blink_time = 0.0;    // seconds since it opened
};

// What the game tells the map about the player when a key comes.
struct MapContext {
    bool alive = false;
    bool enemy_near = false;
    bool card_allows = true;
    bool resources = false;
    int zone = 0;
    double x = 0.0;
    double y = 0.0;
    double angle = 0.0;
};

struct MapEventResult {
    bool consumed = false;
    bool opened = false;
    bool closed = false;
    bool unavailable = false; // the plans are missing: the caller logs it
};

// Only events of `window_id` count. Alerts are raised (5: an enemy near, 6: the card missing)
// or cleared on `alerts`.
MapEventResult handle_map_event(MapState& state, const platform::Event& event,
                                std::uint32_t window_id, const MapContext& context,
                                AlertQueue& alerts);

// Advances the marker's blinking by a frame's seconds.
void advance_map(MapState& state, double seconds);

// Draws the open map over the 320 x 200 canvas of 0xRRGGBBAA colours.
void draw_map(const MapAssets& assets, std::span<std::uint32_t> canvas, int zone, double x,
              double y, double angle, bool blink);

} // namespace korvalen
