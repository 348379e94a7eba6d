/*
 * Prepares the pictures of the zone map, opens and closes it on key events and draws it over the
 * view. Images pass through make_map_assets, which checks counts and sizes, so draw_map indexes
 * the compass bank without testing it again. handle_map_event copies the player's place into
 * MapState at the moment of opening; after that advance_map changes only the blink. draw_map takes
 * plain values instead of the state and paints in a fixed order: darkened view, plan, marker,
 * rose, needle, caption.
 */
#include "interaction/map_screen.hpp"

#include "formats/interface_font.hpp"
#include "formats/palette.hpp"
#include "interaction/elevator_sets.hpp"
#include "interaction/hud_assets.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace korvalen {
namespace {

using platform::EventType;

constexpr int rose_x = 8;
constexpr int rose_y = 16;
constexpr int caption_x = 6;
constexpr int caption_y = 52;
// Index into the ramp: entry 102 has green and blue (254 - 102) * 255 / 254 = 152 and red 133, a
// middle grey.
constexpr std::size_t caption_ramp = 102;
constexpr std::size_t marker_image = 9;
constexpr int world_units_per_cell = 200; // one cell is 4 pixels of the plan
constexpr int cell_pixels = 4;

constexpr std::uint16_t map_key = 16;     // where M lies on most keyboards
constexpr std::uint16_t map_key_alt = 51; // the key beside L, M on others
constexpr std::uint16_t close_key = 44;   // space

struct NeedleOffset {
    int dx;
    int dy;
};
// Offsets from the rose's top left corner. The index is the direction d worked out in draw_map,
// which also picks compass image d + 1, so this order and the bank's order must stay the same.
constexpr std::array<NeedleOffset, 8> needle_offsets{
    {{20, 12}, {18, 8}, {13, 5}, {8, 8}, {6, 12}, {8, 18}, {13, 19}, {20, 18}}};

void check(bool ok, const char* message) {
    if (!ok) {
        throw std::runtime_error(message);
    }
}

// The pixel count must match the dimensions exactly, because drawing code that trusts width and
// height would otherwise read past the end of the data.
bool image_fits(const SprImage& image) {
    return image.width >= 1 && image.width <= hud_width && image.height >= 1 &&
           image.height <= hud_height &&
           image.pixels.size() == static_cast<std::size_t>(image.width) * image.height;
}

bool is_size(const SprImage& image, int w, int h) {
    return image.width == w && image.height == h;
}

std::uint32_t rgba(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) << 24 | static_cast<std::uint32_t>(g) << 16 |
           static_cast<std::uint32_t>(b) << 8 | 0xFFu;
}

// A cool grey from light (0) to black (254).
void fill_ramp(MapAssets& assets) {
    for (std::size_t i = 0; i < map_ramp_size; ++i) {
        // Entry 0 gives 255 and entry 254 gives 0; red is held at seven eighths, so the lightest
        // colour is (223, 255, 255).
        const int g = static_cast<int>((254 - i) * 255 / 254);
        assets.ramp[i] = rgba(g * 7 / 8, g, g);
    }
    for (std::size_t sum = 0; sum < assets.shade.size(); ++sum) {
        // Sum 0 gives 255, which is capped to 254, the black end. The largest sum, 189, gives 255
        // - 31 = 224, so even a white pixel becomes the very dark (26, 30, 30).
        const std::size_t l = 255 - sum / 6;
        assets.shade[sum] = assets.ramp[std::min<std::size_t>(l, 254)];
    }
}

constexpr std::array<std::uint8_t, 256> six_bit_table() {
    std::array<std::uint8_t, 256> t{};
    for (unsigned c = 0; c < 256; ++c) {
        // Adding 127 rounds to the nearest step: 2 becomes 0, 3 becomes 1 and 255 becomes 63.
        t[c] = static_cast<std::uint8_t>((c * 63 + 127) / 255);
    }
    return t;
}
constexpr std::array<std::uint8_t, 256> six_bit = six_bit_table();

void darken(const MapAssets& assets, std::span<std::uint32_t> canvas) {
    for (std::uint32_t& pixel : canvas) {
        // Three components of at most 63 add up to at most 189, the last index of the shade table.
        // The pixel's alpha byte is ignored and replaced by the table's 0xFF.
        const unsigned sum =
            six_bit[pixel >> 24] + six_bit[(pixel >> 16) & 0xFF] + six_bit[(pixel >> 8) & 0xFF];
        pixel = assets.shade[sum];
    }
}

// Half-degrees 0..719 of an angle in radians.
int half_degrees(double angle) {
    const double h = std::floor(angle * 360.0 / std::numbers::pi);
    // fmod keeps the sign of its first operand, so a small negative angle gives -1 here and needs
    // the added 720 to become 719.
    const double wrapped = std::fmod(h, 720.0);
    return static_cast<int>(wrapped < 0.0 ? wrapped + 720.0 : wrapped);
}

void draw_caption(const MapAssets& assets, std::span<std::uint32_t> canvas, int zone) {
    const std::string text = "ZONE " + zone_identifier(zone);
    const std::uint32_t color = assets.ramp[caption_ramp];
    const InterfaceCanvas target{canvas, hud_width};
    int x = caption_x;
    for (const char c : text) {
        if (const auto glyph =
                find_interface_glyph(assets.font_3x8, static_cast<std::uint8_t>(c))) {
            draw_interface_glyph(assets.font_3x8, *glyph, target, x, caption_y, 1, color);
        }
        // The pen moves on even when the font has no glyph for the character, which then leaves a
        // gap.
        x += 4;
    }
}

bool is_map_key(std::uint16_t code) {
    return code == map_key || code == map_key_alt;
}

bool position_usable(const MapContext& c) {
    // NaN fails these comparisons. The angle must be finite because half_degrees converts it to an
    // int.
    return c.x >= 0.0 && c.x <= 65535.0 && c.y >= 0.0 && c.y <= 65535.0 && std::isfinite(c.angle);
}

void try_open(MapState& state, const MapContext& context, AlertQueue& alerts,
              MapEventResult& result) {
    // The order decides which refusal the player gets: a near enemy hides a missing card, and
    // missing plans are reported only when neither applies. An unusable position opens nothing and
    // reports nothing.
    if (context.enemy_near) {
        raise_alert(alerts, AlertType::MapBlocked);
    } else if (!context.card_allows) {
        raise_alert(alerts, AlertType::MapUnavailable);
    } else if (!context.resources || context.zone < 0 ||
               context.zone >= static_cast<int>(map_zone_count)) {
        result.unavailable = true;
    } else if (position_usable(context)) {
        clear_alerts(alerts);
        state.open = true;
        state.zone = context.zone;
        state.x = context.x;
        state.y = context.y;
        state.angle = context.angle;
        // The blink restarts with the marker visible, whatever phase the last opening ended in.
        state.blink = true;
        state.blink_time = 0.0;
        result.opened = true;
    }
}

bool is_input(EventType type) {
    return type == EventType::KeyDown || type == EventType::KeyUp || type == EventType::TextInput ||
           type == EventType::MouseMotion || type == EventType::MouseButtonDown ||
           type == EventType::MouseButtonUp || type == EventType::MouseWheel;
}

} // namespace

MapAssets make_map_assets(std::vector<SprImage> plans, std::vector<SprImage> compass,
                          const HudColors& colors, std::vector<std::uint8_t> font_3x8) {
    check(plans.size() == map_zone_count && compass.size() == compass_image_count,
          "Expected 30 MAP and 10 BOUSSOLE images");
    check(std::all_of(plans.begin(), plans.end(), image_fits) &&
              std::all_of(compass.begin(), compass.end(), image_fits),
          "Invalid original map image");
    check(is_size(compass[0], 32, 32) && is_size(compass[marker_image], 3, 3),
          "Invalid original compass dimensions");
    for (std::size_t i = 1; i <= 8; ++i) {
        // Odd images are 7 pixels square and even ones 6, so the needles alternate in size around
        // the rose.
        const int side = i % 2 == 1 ? 7 : 6;
        check(is_size(compass[i], side, side), "Invalid compass direction image");
    }
    validate_interface_font(font_3x8, 8);
    MapAssets assets;
    assets.plans = std::move(plans);
    assets.compass = std::move(compass);
    assets.colors = colors;
    assets.font_3x8 = std::move(font_3x8);
    fill_ramp(assets);
    return assets;
}

MapAssets load_map_assets(const std::filesystem::path& data_folder) {
    SprBank plans = load_spr(data_folder / "MAP.SPR");
    SprBank compass = load_spr(data_folder / "BOUSSOLE.SPR");
    const HudColors colors = palette_colors(load_pal(data_folder / "PAL_DI.PAL"));
    std::vector<std::uint8_t> font = load_interface_font(data_folder / "TYPO_3X8.BIN", 8);
    return make_map_assets(std::move(plans.images), std::move(compass.images), colors,
                           std::move(font));
}

MapEventResult handle_map_event(MapState& state, const platform::Event& event,
                                std::uint32_t window_id, const MapContext& context,
                                AlertQueue& alerts) {
    MapEventResult result;
    if (event.window_id != window_id) {
        return result;
    }
    if (event.type == EventType::WindowFocusLost) {
        // The release of a held key may go to another window, so a key kept as down here would
        // have its next press ignored.
        state.keys_down.reset();
        return result;
    }
    if (!is_input(event.type)) {
        return result;
    }
    // Remembered before the key is handled, so that the press that closes the map is still
    // consumed.
    const bool was_open = state.open;
    const auto code = static_cast<std::uint16_t>(event.key.scancode);
    if (event.type == EventType::KeyUp) {
        if (code < state.keys_down.size()) {
            state.keys_down.reset(code);
        }
    } else if (event.type == EventType::KeyDown && !event.key.repeat &&
               !(code < state.keys_down.size() && state.keys_down.test(code))) {
        if (code < state.keys_down.size()) {
            state.keys_down.set(code);
        }
        if (is_map_key(code)) {
            // The map key is consumed even when the player is dead or try_open refuses.
            result.consumed = true;
            if (state.open) {
                state.open = false;
                result.closed = true;
            } else if (context.alive) {
                try_open(state, context, alerts, result);
            }
        } else if (code == close_key && state.open) {
            state.open = false;
            result.closed = true;
        }
    }
    // While the map is open it swallows every input event of its window, mouse and text included.
    result.consumed = result.consumed || was_open;
    return result;
}

void advance_map(MapState& state, double seconds) {
    // The negated comparison also turns away NaN, which would otherwise stay in blink_time.
    if (!state.open || !(seconds > 0.0)) {
        return;
    }
    state.blink_time += seconds;
    // With 0.25 seconds the marker shows from 0 to 0.25 and hides until 0.5; at 0.6 the remainder
    // is 0.1, so it shows again.
    state.blink = std::fmod(state.blink_time, 2.0 * map_blink_seconds) < map_blink_seconds;
}

void draw_map(const MapAssets& assets, std::span<std::uint32_t> canvas, int zone, double x,
              double y, double angle, bool blink) {
    if (canvas.size() < hud_pixels || zone < 0 || zone >= static_cast<int>(assets.plans.size())) {
        return;
    }
    darken(assets, canvas);
    const SprImage& plan = assets.plans[static_cast<std::size_t>(zone)];
    // Clearing the lowest bit puts the plan on an even pixel: a width of 250 gives 35, rounded
    // down to 34.
    const int left = ((hud_width - plan.width) / 2) & ~1;
    const int top = ((hud_height - plan.height) / 2) & ~1;
    draw_hud_image(canvas, assets.colors, plan, left, top, HudBlend::Opaque);
    if (blink) {
        // An x of 1000 is cell 5, drawn 21 pixels from the plan's left edge. World y grows upwards
        // and rows grow downwards, so cell 0 lies at the bottom of the plan.
        const int cx = static_cast<int>(std::floor(x / world_units_per_cell));
        const int cy = static_cast<int>(std::floor(y / world_units_per_cell));
        draw_hud_image(canvas, assets.colors, assets.compass[marker_image],
                       cx * cell_pixels + left + 1, plan.height + top - cy * cell_pixels - 4);
    }
    draw_hud_image(canvas, assets.colors, assets.compass[0], rose_x, rose_y);
    // The added 765 is a full turn of 720 plus 45, half a direction, so each needle covers the
    // angles around its own. Angle 0 gives 45 / 90 = 0, the right-hand needle; a quarter turn
    // gives 225 / 90 = 2, the top one.
    const int d = (half_degrees(angle) + 765) % 720 / 90;
    const NeedleOffset offset = needle_offsets[static_cast<std::size_t>(d)];
    draw_hud_image(canvas, assets.colors, assets.compass[static_cast<std::size_t>(d) + 1],
                   rose_x + offset.dx, rose_y + offset.dy);
    draw_caption(assets, canvas, zone);
}

} // namespace korvalen
