/*
 * Paints the helmet into a 320 by 200 canvas that already holds the 3D view. draw_hud first tests
 * the canvas and the picture counts, then runs the draw_ helpers from back to front, so each may
 * paint over the ones before it. The helpers share a small Drawing bundle and take everything that
 * changes from HudStatus; they keep no state between frames. hud_edge_color stands apart and only
 * reads the panel picture's border pixels.
 */
#include "interaction/hud.hpp"

#include "actors/shots.hpp"
#include "interaction/hud_canvas.hpp"
#include "interaction/hud_text.hpp"
#include "player/player_state.hpp"

#include <algorithm>

namespace korvalen {
namespace {

// The view takes rows 0..149 and the panel rows 150..199; the sight point below is the centre of
// the view.
constexpr int view_height = 150;
constexpr int sight_x = 160;
constexpr int sight_y = 75;
constexpr int recoil_rows = 5;

// A drop running down the visor: where it starts and how many half-steps it waits.
struct Drop {
    int x;
    int y;
    int delay;
};

// The delays repeat 0..7 along the table, so the drops start in eight staggered groups.
constexpr std::array<Drop, 43> drops{{
    {7, 77, 0},    {13, 106, 1},  {22, 16, 2},   {23, 64, 3},  {42, 38, 4},   {40, 74, 5},
    {38, 120, 6},  {51, 97, 7},   {57, 6, 0},    {62, 50, 1},  {72, 118, 2},  {75, 17, 3},
    {88, 63, 4},   {90, 100, 5},  {94, 25, 6},   {109, 1, 7},  {110, 52, 0},  {116, 90, 1},
    {119, 25, 2},  {133, 57, 3},  {139, 117, 4}, {139, 8, 5},  {157, 40, 6},  {158, 86, 7},
    {174, 12, 0},  {181, 59, 1},  {188, 107, 2}, {191, 27, 3}, {204, 1, 4},   {212, 64, 5},
    {221, 124, 6}, {222, 40, 7},  {225, 8, 0},   {229, 86, 1}, {250, 26, 2},  {251, 72, 3},
    {265, 41, 4},  {266, 117, 5}, {282, 9, 6},   {283, 63, 7}, {287, 100, 0}, {306, 23, 1},
    {312, 66, 2},
}};
// A drop slides right as it runs.
constexpr std::array<int, 8> drop_drift{0, 0, 0, 1, 2, 2, 2, 2};
constexpr int drop_frames = 8;
// Exactly enough for the latest drops: with delay 7 they reach their last step, 7, at half-step
// 14, which is ticks 28 and 29.
constexpr int drops_shown_ticks = 30;

// Widths of the visor corners for rows 0..9 from the top (and from the bottom, rows 149..140).
constexpr std::array<int, 10> corner_widths{60, 48, 40, 32, 24, 20, 16, 12, 8, 4};

struct Point {
    int x;
    int y;
};

// Where the three ammunition digits start, per weapon.
constexpr std::array<Point, 6> ammo_positions{
    {{265, 188}, {265, 191}, {271, 191}, {287, 193}, {268, 191}, {269, 192}}};
// The digit pictures are 3 pixels wide, which leaves one column between them.
constexpr int digit_advance = 4;
constexpr int max_ammo_shown = 999;

constexpr Point weapon_box{263, 170};
constexpr int weapon_box_width = 57;
constexpr int weapon_box_height = 30;
constexpr Point indicator_box{183, 155};
constexpr int indicator_box_width = 59;
constexpr int indicator_box_height = 42;

constexpr int gauge_x = 68;
constexpr int oxygen_row = 162;
constexpr int health_row = 178;
// Equals the width of the gauge cover picture, so an empty gauge is covered completely.
constexpr int gauge_columns = 43;

// Left, top, right and bottom of the 46 by 29 radar screen drawn at (0, 171).
constexpr HudClip radar_clip{0, 171, 46, 200};
constexpr HudClip view_clip{0, 0, hud_width, view_height};

constexpr int notice_row = 16;

// Holds references into the caller's data, so it must not outlive the draw_hud call that makes it.
struct Drawing {
    const HudAssets& assets;
    std::span<std::uint32_t> canvas;

    // Does not test the index; assets_complete has already established that all the images exist.
    const SprImage& casque(std::size_t image) const { return assets.casque[image]; }
    void image(const SprImage& picture, int x, int y, HudBlend blend = HudBlend::Transparent,
               const HudClip& clip = {}) const {
        draw_hud_image(canvas, assets.colors, picture, x, y, blend, clip);
    }
};

FlashOffset flash_offset(int weapon, int barrel) {
    const WeaponInfo& info = weapon_table[static_cast<std::size_t>(weapon)];
    if (weapon != 2) {
        return info.flash[0];
    }
    // Barrels go middle, right, middle, left.
    const int b = std::clamp(barrel, 0, 3);
    // Barrel 3 shares entry 1 with barrel 1, so the four barrels use three offsets: 0, 1, 2, 1.
    return info.flash[static_cast<std::size_t>(b == 3 ? 1 : b)];
}

void draw_weapon(const Drawing& d, const HudStatus& s) {
    // The range test protects the table lookups below. With no health or oxygen left the weapon
    // and its sight vanish, though draw_weapon_box still shows the icon and ammunition.
    if (!s.weapon_shown || s.weapon < 0 || s.weapon >= weapon_count || s.health <= 0 ||
        s.oxygen <= 0) {
        return;
    }
    const SprBank& bank = d.assets.weapons.banks[static_cast<std::size_t>(s.weapon)];
    const WeaponInfo& info = weapon_table[static_cast<std::size_t>(s.weapon)];
    const SprImage& held = bank.images[weapon_held_image];
    if (!s.flash) {
        d.image(held, info.picture_x, info.picture_y);
    } else {
        const FlashOffset offset = flash_offset(s.weapon, s.barrel);
        // The flash moves down with the recoiling weapon, so both get the same five extra rows. It
        // is a lambda because the weapon decides whether it goes before or after the held picture.
        const auto draw_flash = [&] {
            d.image(bank.images[weapon_flash_image], info.picture_x + offset.x,
                    info.picture_y + offset.y + recoil_rows);
        };
        // The middle barrels of weapon 2 stand in front of their flash.
        if (s.weapon == 2) {
            draw_flash();
        }
        d.image(held, info.picture_x, info.picture_y + recoil_rows);
        if (s.weapon != 2) {
            draw_flash();
        }
    }
    const SprImage& sight = bank.images[weapon_sight_image];
    // Centres the sight whatever its size: a picture 21 wide starts at column 150.
    d.image(sight, sight_x - sight.width / 2, sight_y - sight.height / 2);
}

void draw_drops(const Drawing& d, const HudStatus& s) {
    // An empty drop bank passes loading, so its absence must be tolerated here rather than
    // indexed.
    if (!s.near || s.near_count >= drops_shown_ticks || d.assets.drops.size() != drop_image_count) {
        return;
    }
    // Drops advance once every two ticks.
    const int s0 = s.near_count / 2;
    for (std::size_t i = 0; i < drops.size(); ++i) {
        // Each drop lives for eight steps after its delay. At near_count 20 the half-step is 10: a
        // drop with delay 3 is on its last step, 7, while one with delay 2 is already gone.
        const int step = s0 - drops[i].delay;
        if (step < 0 || step >= drop_frames) {
            continue;
        }
        // Odd drops use images 0..7 and even ones 8..15. At step 3, drop 1 shows image 3 and drop
        // 0 shows image 11.
        const std::size_t image = static_cast<std::size_t>(i % 2 == 1 ? step : step + drop_frames);
        d.image(d.assets.drops[image], drops[i].x + drop_drift[static_cast<std::size_t>(step)],
                drops[i].y, HudBlend::Transparent, view_clip);
    }
}

void draw_panel(const Drawing& d, const HudStatus& s) {
    // Opaque, so it replaces whatever the weapon painted below the view; the frames and the radar
    // must follow it.
    d.image(d.casque(casque::panel), 0, view_height, HudBlend::Opaque);
    d.image(d.casque(casque::oxygen_frame), gauge_x, oxygen_row, HudBlend::Opaque);
    d.image(d.casque(casque::health_frame), gauge_x, health_row, HudBlend::Opaque);
    d.image(d.casque(casque::radar_surround), 125, 155, HudBlend::Opaque);
    // Phase 3 selects image 8; the clamp keeps the choice among the eight sweep images.
    const std::size_t screen =
        s.radar_on ? casque::radar_sweep + static_cast<std::size_t>(std::clamp(s.radar_phase, 0, 7))
                   : casque::radar_off;
    d.image(d.casque(screen), 0, 171);
}

void draw_blips(const Drawing& d, const HudStatus& s) {
    if (!s.radar_on) {
        return;
    }
    // Bounded by the array as well as the count, so a count that is too large reads no further
    // than the array.
    for (std::size_t i = 0; i < std::min(s.blip_count, s.blips.size()); ++i) {
        const RadarBlip& blip = s.blips[i];
        const SprImage& picture = d.casque(
            casque::radar_blip + static_cast<std::size_t>(std::clamp(blip.intensity, 0, 2)));
        // The picture's anchor, not its corner, lands on the blip, and the clip keeps blips near
        // the rim off the rest of the panel.
        d.image(picture, blip.x - picture.anchor_x, blip.y - picture.anchor_y,
                HudBlend::Transparent, radar_clip);
    }
}

void draw_stack(const Drawing& d, const SprImage& picture, int x, std::span<const int> rows) {
    for (const int y : rows) {
        d.image(picture, x, y);
    }
}

void draw_indicators(const Drawing& d, const HudStatus& s) {
    // Blanks the area first, since the pictures below are transparent where their index is 0.
    fill_hud_rect(d.canvas, indicator_box.x, indicator_box.y, indicator_box_width,
                  indicator_box_height, d.assets.colors[0]);
    // A charge of 0 still shows the battery; only a negative value means none.
    if (s.battery >= 0) {
        d.image(d.casque(s.battery_in_use ? casque::battery_in_use : casque::battery), 222, 156);
    }
    if (s.bottle_present) {
        d.image(d.casque(casque::bottle), 184, 157);
    }
    // The start rows spread the cards according to their number. More than three cards look like
    // three, and more than two injectors like two.
    static constexpr std::array<int, 1> one_card{171};
    static constexpr std::array<int, 2> two_cards{161, 181};
    static constexpr std::array<int, 3> three_cards{157, 171, 185};
    const SprImage& card = d.casque(casque::card);
    if (s.card_count == 1) {
        draw_stack(d, card, 205, one_card);
    } else if (s.card_count == 2) {
        draw_stack(d, card, 205, two_cards);
    } else if (s.card_count >= 3) {
        draw_stack(d, card, 205, three_cards);
    }
    static constexpr std::array<int, 1> one_injector{168};
    static constexpr std::array<int, 2> two_injectors{157, 178};
    const SprImage& injector = d.casque(casque::injector);
    if (s.injector_count == 1) {
        draw_stack(d, injector, 215, one_injector);
    } else if (s.injector_count >= 2) {
        draw_stack(d, injector, 215, two_injectors);
    }
}

// Covers the used part of a gauge from the left.
void draw_gauge(const Drawing& d, int value, int max, int row) {
    const int v = std::clamp(value, 0, max);
    // The division rounds down, so a small loss stays invisible. With max 1000, value 977 gives 23
    // * 43 / 1000 = 0 columns and value 750 gives 10. The wide type keeps the product from
    // overflowing, and max must be above 0.
    const int used = static_cast<int>(static_cast<long long>(max - v) * gauge_columns / max);
    if (used > 0) {
        draw_hud_image(d.canvas, d.assets.colors, d.casque(casque::gauge_cover), gauge_x, row,
                       HudBlend::Transparent, {}, used);
    }
}

void draw_weapon_box(const Drawing& d, const HudStatus& s) {
    fill_hud_rect(d.canvas, weapon_box.x, weapon_box.y, weapon_box_width, weapon_box_height,
                  d.assets.colors[0]);
    if (!s.weapon_shown || s.weapon < 0 || s.weapon >= weapon_count) {
        return;
    }
    const std::size_t w = static_cast<std::size_t>(s.weapon);
    d.image(d.assets.weapons.banks[w].images[weapon_icon_image], weapon_box.x, weapon_box.y);
    // 1200 shows as 999 and a negative count as 000; 57 splits into 0, 5, 7 and keeps its leading
    // zero.
    const int ammo = std::clamp(s.ammo, 0, max_ammo_shown);
    const std::array<int, 3> digits{ammo / 100, ammo / 10 % 10, ammo % 10};
    for (std::size_t i = 0; i < digits.size(); ++i) {
        d.image(d.casque(casque::first_digit + static_cast<std::size_t>(digits[i])),
                ammo_positions[w].x + static_cast<int>(i) * digit_advance, ammo_positions[w].y);
    }
}

// The visor column is one pixel wide and 150 high, so its pixel number equals the row. Each row
// takes its colour from there, and index 0 leaves that row untouched.
void draw_corners(const Drawing& d) {
    const SprImage& column = d.casque(casque::visor_column);
    const auto run = [&](int row, int width) {
        const std::uint8_t index = column.pixels[static_cast<std::size_t>(row)];
        if (index == 0) {
            return;
        }
        const std::uint32_t color = d.assets.colors[index];
        fill_hud_rect(d.canvas, 0, row, width, 1, color);
        // The right corner mirrors the left: a width of 60 starts at column 260.
        fill_hud_rect(d.canvas, hud_width - width, row, width, 1, color);
    };
    for (int i = 0; i < static_cast<int>(corner_widths.size()); ++i) {
        const int width = corner_widths[static_cast<std::size_t>(i)];
        run(i, width);
        run(view_height - 1 - i, width);
    }
}

void draw_texts(const Drawing& d, const HudStatus& s) {
    int row = notice_row;
    if (!s.notice.empty()) {
        // The returned row is where the next block begins, so the alerts stack under the notice.
        // Empty texts are skipped and take no space.
        row = draw_text_block(d.assets, d.canvas, s.notice, row, s.language);
    }
    for (const std::string& alert : s.alerts) {
        if (!alert.empty()) {
            row = draw_text_block(d.assets, d.canvas, alert, row, s.language);
        }
    }
}

// Makes the fixed image numbers used by the helpers valid. Drops are not counted here because
// draw_drops tests them itself.
bool assets_complete(const HudAssets& assets) {
    return assets.casque.size() == casque::image_count &&
           std::all_of(assets.weapons.banks.begin(), assets.weapons.banks.end(),
                       [](const SprBank& bank) { return bank.images.size() == 4; });
}

} // namespace

bool draw_hud(const HudAssets& assets, const HudStatus& status, std::span<std::uint32_t> canvas) {
    // Incomplete pictures are refused as well as a wrong canvas size, before any pixel changes.
    if (canvas.size() != hud_pixels || !assets_complete(assets)) {
        return false;
    }
    const Drawing d{assets, canvas};
    draw_weapon(d, status);
    draw_drops(d, status);
    draw_panel(d, status);
    draw_blips(d, status);
    draw_indicators(d, status);
    draw_gauge(d, status.oxygen, max_oxygen, oxygen_row);
    draw_gauge(d, status.health, max_health, health_row);
    draw_weapon_box(d, status);
    draw_corners(d);
    draw_texts(d, status);
    return true;
}

std::uint32_t hud_edge_color(const HudAssets& assets, int panel_row, PanelSide side) {
    // Callable without complete assets: if the panel is missing, palette colour 0 widens the row.
    if (assets.casque.size() <= casque::panel) {
        return assets.colors[0];
    }
    const SprImage& panel = assets.casque[casque::panel];
    const int row = std::clamp(panel_row, 0, panel.height - 1);
    const int column = side == PanelSide::Left ? 0 : panel.width - 1;
    // Pixels are stored row by row: in a panel 320 wide, the right end of row 2 is 2 * 320 + 319 =
    // 959.
    return assets.colors[panel.pixels[static_cast<std::size_t>(row * panel.width + column)]];
}

} // namespace korvalen
