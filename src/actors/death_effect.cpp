/*
 * Plays the death of one enemy: start_death_effect places it, advance_death_effect moves it on by
 * a tick and rebuild_death_sprites turns the current state into sprites. The shared clock is
 * count: 0 and 1 show the flash, 2 to 8 the puffs, and at 9 only remaining fragments keep the
 * effect active. The proximity indicator lives in the same struct but has its own counter, so it
 * can outlast the effect.
 */
#include "actors/death_effect.hpp"

#include "actors/monster_bank.hpp"
#include "world/movement.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace korvalen {
namespace {

struct BurstRow {
    // Added to the step, so it moves a puff further into puff_images: 3 begins at image 12 and is
    // over after count 5, while 0 runs through all seven images up to count 8.
    int delay;
    double lateral;
    double height;
};

struct FragmentRow {
    double lateral;
    double height;
};

constexpr std::array<BurstRow, 7> burst_rows{{
    {3, 50, 200},
    {3, -20, 170},
    {2, 40, 140},
    {1, -30, 110},
    {0, 30, 80},
    {0, -40, 50},
    {2, 20, 20},
}};
constexpr std::array<int, 7> puff_images{15, 14, 13, 12, 13, 14, 15};
constexpr std::array<FragmentRow, 4> fragment_rows{{{-60, 210}, {60, 210}, {-60, 40}, {60, 40}}};

constexpr unsigned last_bank_with_effect = 8;
constexpr int flash_first_image = 10;
constexpr int flash_counts = 2;
constexpr int burst_first_count = 2;
constexpr int fading_first_image = 12;
constexpr int flying_first_image = 16;
constexpr double fragment_flight = 100.0;
constexpr double near_reach = 400.0; // on each axis
constexpr SlideParams fragment_slide{30.0, 1e-4, 8};

// Absent fragments need -1, since 0 would be a valid image number.
constexpr std::array<int, 4> no_fragments{-1, -1, -1, -1};

// Slots match fragment_rows, so banks 2 and 8 get only the two low fragments, at height 40.
std::array<int, 4> fragment_images(unsigned bank) {
    switch (bank) {
    case 1:
    case 7:
        return {16, 17, 18, 19};
    case 2:
    case 8:
        return {-1, -1, 16, 17};
    default:
        return no_fragments;
    }
}

// Banks 4 and 6 float: their burst falls below the body.
double burst_height(unsigned bank, const BurstRow& row) {
    return bank == 4 || bank == 6 ? -row.height : row.height;
}

bool close_to(Vec2 a, Vec2 b) {
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)) < near_reach;
}

void raise_near(DeathEffect& effect) {
    // Counting starts over, so a new blast close by prolongs an indicator that is already on.
    effect.near_count = 0;
    effect.near = true;
}

void advance_fragment(DeathEffect& effect, DeathFragment& f, Vec2 player,
                      std::span<const CollisionSegment> segments) {
    // A fading fragment shows 12, 13, 14 and 15 for a tick each. It must become -1 on reaching 16,
    // which would otherwise read as flying again.
    if (f.image < flying_first_image) {
        ++f.image;
        if (f.image == flying_first_image) {
            f.image = -1;
        }
        return;
    }
    const Vec2 from{f.x, f.y};
    const Vec2 flight{std::cos(effect.angle) * fragment_flight,
                      std::sin(effect.angle) * fragment_flight};
    const Vec2 to = slide_move(segments, from, flight, fragment_slide);
    // The image stays at 16 or above, so a stuck fragment also keeps the effect active beyond
    // count 9.
    if (to == from) {
        return; // stuck against a wall: it keeps trying
    }
    f.x = to.x;
    f.y = to.y;
    f.image = fading_first_image;
    if (close_to(to, player)) {
        raise_near(effect);
    }
}

SceneSprite effect_sprite(double x, double y, double z, int image, double scale,
                          std::span<const Sprite> images) {
    SceneSprite s;
    s.x = x;
    s.y = y;
    s.z = z;
    s.image = static_cast<std::uint64_t>(image);
    // Sizes are relative to image 0: with scale 200 and image 0 100 pixels high, a 50 pixel image
    // is 100 units high. The caller must rule out a zero height for image 0.
    s.scale = images[static_cast<std::size_t>(image)].height * scale / images[0].height;
    return s;
}

} // namespace

void start_death_effect(DeathEffect& effect, Vec2 position, double base_height, Vec2 player,
                        double scale, bool with_fragments, unsigned bank) {
    // Checked before any field is written, so a throw leaves the running effect untouched.
    if (bank < 1 || bank > last_bank_with_effect) {
        throw std::runtime_error("Missing native monster death descriptor");
    }
    effect.bank = bank;
    effect.scale = scale;
    effect.x = position.x;
    effect.y = position.y;
    effect.z = base_height;
    effect.with_fragments = with_fragments;
    effect.angle = std::atan2(player.y - position.y, player.x - position.x);
    effect.active = true;
    effect.count = 0;
    effect.sprites.clear();
    const std::array<int, 4> images = with_fragments ? fragment_images(bank) : no_fragments;
    // Set sideways to the line towards the player.
    for (std::size_t i = 0; i < effect.fragments.size(); ++i) {
        const FragmentRow& row = fragment_rows[i];
        // Offsets are at right angles to effect.angle: at angle 0 a lateral of 60 adds 60 to y and
        // leaves x alone.
        effect.fragments[i] = {position.x - std::sin(effect.angle) * row.lateral,
                               position.y + std::cos(effect.angle) * row.lateral,
                               base_height + row.height, images[i]};
    }
    if (close_to(position, player)) {
        raise_near(effect);
    }
}

void advance_death_effect(DeathEffect& effect, Vec2 player,
                          std::span<const CollisionSegment> segments) {
    // Handled before the active test so that the indicator still times out after the effect has
    // ended. It stays on through count 29 and goes off on the next tick.
    if (effect.near) {
        ++effect.near_count;
        if (effect.near_count > near_indicator_ticks) {
            effect.near = false;
        }
    }
    if (!effect.active) {
        return;
    }
    if (effect.count < death_effect_last_count) {
        ++effect.count;
    }
    bool fragments_left = false;
    for (DeathFragment& f : effect.fragments) {
        if (f.image >= 0) {
            advance_fragment(effect, f, player, segments);
            fragments_left = fragments_left || f.image >= 0;
        }
    }
    // Without fragments the effect ends on its ninth tick; otherwise it waits for the last one to
    // fade.
    if (effect.count >= death_effect_last_count && !fragments_left) {
        effect.active = false;
    }
}

void rebuild_death_sprites(DeathEffect& effect, const Camera& camera,
                           std::span<const Sprite> bank_images) {
    effect.sprites.clear();
    // The bank range must be tested before the table lookup, because bank 0 would wrap around in
    // the unsigned index. The image count covers the fixed image numbers used below.
    if (!effect.active || effect.bank < 1 || effect.bank > last_bank_with_effect ||
        bank_images.size() < monster_bank_table[effect.bank - 1].image_count ||
        bank_images[0].height == 0) {
        return;
    }
    if (effect.count < flash_counts) {
        effect.sprites.push_back(effect_sprite(effect.x, effect.y, effect.z,
                                               flash_first_image + effect.count, effect.scale,
                                               bank_images));
    } else if (effect.count < death_effect_last_count) {
        const double side_x = std::sin(camera.angle);
        const double side_y = -std::cos(camera.angle);
        for (const BurstRow& row : burst_rows) {
            // The burst begins at count 2, so a puff with delay 2 starts at step 2 and is skipped
            // from step 7 on, at count 7.
            const int step = effect.count - burst_first_count + row.delay;
            if (step < 0 || step >= static_cast<int>(puff_images.size())) {
                continue;
            }
            effect.sprites.push_back(effect_sprite(
                effect.x + side_x * row.lateral, effect.y + side_y * row.lateral,
                effect.z + burst_height(effect.bank, row),
                puff_images[static_cast<std::size_t>(step)], effect.scale, bank_images));
        }
    }
    // The first tick turns a fragment that can move into image 12, so flying images show only on
    // stuck ones.
    if (effect.count != 0) {
        for (const DeathFragment& f : effect.fragments) {
            if (f.image >= 0) {
                effect.sprites.push_back(
                    effect_sprite(f.x, f.y, f.z, f.image, effect.scale, bank_images));
            }
        }
    }
}

// Unlike a restart, this also switches off the proximity indicator.
void reset_death_effect(DeathEffect& effect) {
    effect = DeathEffect{};
}

} // namespace korvalen
