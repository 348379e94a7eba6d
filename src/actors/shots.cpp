/*
 * Runs the player's shots from trigger to burst. Each call of update_shots counts as one frame: it
 * measures the frame rate, advances the shots in fixed time steps, then reads the trigger and may
 * fire a new shot into a free slot. A step flies each shot along its ray, drops it when it leaves
 * the view, damages the enemy it struck and queues a sprite for it. A slot goes from Free to
 * Flying to Bursting and back to Free. The queued sprites number the images in the order
 * load_shot_banks stores them, so the two must stay in step.
 */
#include "actors/shots.hpp"

#include "actors/enemy_behaviour.hpp"
#include "actors/hit_test.hpp"
#include "formats/palette.hpp"
#include "world/rays.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <optional>
#include <stdexcept>

namespace korvalen {
namespace {

// Size and anchor of one shot image in pixels after resampling, with the world size that becomes
// the sprite's scale.
struct ShotImageInfo {
    int width;
    int height;
    int anchor_x;
    int anchor_y;
    double world_size;
};

constexpr std::array<ShotImageInfo, 4> small_shot{{
    {5, 9, 2, 3, 10},
    {13, 13, 6, 6, 40},
    {10, 11, 4, 5, 33},
    {5, 6, 2, 3, 18},
}};

// Images of each weapon's shot: 0 in flight, the others the burst.
const std::vector<ShotImageInfo>& shot_images(int weapon) {
    static const std::array<std::vector<ShotImageInfo>, weapon_count> table{{
        {small_shot.begin(), small_shot.end()},
        {small_shot.begin(), small_shot.end()},
        {small_shot.begin(), small_shot.end()},
        {{15, 14, 7, 7, 10}, {26, 25, 13, 13, 120}, {19, 20, 9, 10, 96}, {16, 14, 7, 7, 67}},
        {{13, 29, 6, 12, 30}, {61, 61, 31, 34, 250}, {45, 40, 16, 25, 163}, {32, 26, 17, 10, 106}},
        {{7, 19, 3, 14, 20},
         {11, 9, 5, 4, 34},
         {18, 14, 8, 6, 53},
         {24, 17, 11, 8, 64},
         {26, 19, 13, 9, 72},
         {28, 21, 14, 10, 80}},
    }};
    return table[static_cast<std::size_t>(weapon)];
}

// An image's number is this times the weapon plus the image within the weapon. Weapon 5 has six
// images and still fits because it comes last: its images are 20 to 25.
constexpr std::uint32_t images_per_weapon_slot = 4;
constexpr std::uint32_t last_burst_phase = 5;
// The game's timer ticks at 1193182 / 7457 Hz; the frame rate is counted over 80 of them.
constexpr double rate_period = 80.0 * 7457.0 / 1'193'182.0;
constexpr int slowest_frame_rate = 9;
// The longest time one frame may add, so that a stall cannot set off a long run of steps.
constexpr double longest_frame = 2.0 / 15.0;
constexpr double step_epsilon = 1e-12;
// A shot stops this far short of a wall or door, so its burst stays on the near side.
constexpr double wall_gap = 1e-4;
constexpr double view_range = 32768.0;
constexpr double sight_ray = 32767.0;
constexpr int ticks_per_second = 18;

// Phases 0..5 to the image of the phase.
std::uint32_t phase_image(std::uint32_t weapon, std::uint32_t phase) {
    // With four images, a burst swings between images 1 and 2 before ending on 3; weapon 5 has an
    // image for each phase.
    static constexpr std::array<std::uint32_t, 6> burst{0, 1, 2, 1, 2, 3};
    return weapon == 5 ? phase : burst[std::min<std::uint32_t>(phase, 5)];
}

// Scales by picking one source pixel for each target pixel, rounding down: with 26 source rows and
// 13 target rows, target row 5 reads source row 10. A source without enough pixels gives an image
// filled with palette index 0.
Sprite resampled(const SprImage& source, const ShotImageInfo& info, const Palette& palette) {
    Sprite sprite;
    sprite.width = info.width;
    sprite.height = info.height;
    sprite.anchor_x = info.anchor_x;
    sprite.anchor_y = info.anchor_y;
    const std::size_t count = static_cast<std::size_t>(info.width) * info.height;
    sprite.indices.assign(count, 0);
    sprite.colors.assign(count, palette.colors[0]);
    if (source.width <= 0 || source.height <= 0 ||
        source.pixels.size() < static_cast<std::size_t>(source.width) * source.height) {
        return sprite;
    }
    for (int r = 0; r < info.height; ++r) {
        const int sr = r * source.height / info.height;
        for (int c = 0; c < info.width; ++c) {
            const int sc = c * source.width / info.width;
            const std::uint8_t index =
                source.pixels[static_cast<std::size_t>(sr) * source.width + sc];
            const std::size_t at = static_cast<std::size_t>(r) * info.width + c;
            sprite.indices[at] = index;
            sprite.colors[at] = palette.colors[index];
        }
    }
    return sprite;
}

std::string format(const char* pattern, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

struct Hit {
    double distance = 0.0;
    bool found = false;
    bool enemy = false;
    bool door = false;
    std::uint16_t enemy_index = 0;
};

// Door leaves count only from the camera's side.
std::optional<double> door_hit(const ShotWorld& world, const Camera& camera, Vec2 origin,
                               Vec2 direction, double limit) {
    std::optional<double> nearest;
    for (const DoorFaceRef& face : world.door_faces) {
        const CollisionSegment& s = face.segment;
        // The sign tells on which side of the leaf the camera stands; zero is edge-on. For a leaf
        // from (0, 0) to (10, 0), a camera at (5, -3) gives -30 and the leaf counts, while one at
        // (5, 3) gives 30 and it is skipped.
        const double side = (s.x1 - s.x0) * (camera.y - s.y0) - (s.y1 - s.y0) * (camera.x - s.x0);
        if (side >= 0.0) {
            continue;
        }
        const std::optional<double> t = ray_hit_segment(s, origin, direction, limit);
        if (t && (!nearest || *t <= *nearest)) {
            nearest = t;
            limit = *t;
        }
    }
    return nearest;
}

// The nearest wall, door leaf or enemy along the ray within `limit`; enemies only when nearer
// than any wall, up to just beyond the limit when nothing else is hit.
Hit nearest_hit(const ShotWorld& world, const Camera& camera, Vec2 origin, Vec2 direction,
                double limit) {
    Hit hit;
    const RayHit wall = ray_hit(world.walls, origin, direction, limit);
    double reach = limit;
    if (wall.hit) {
        hit = {wall.t, true, false, false, 0};
        reach = wall.t;
    }
    if (const std::optional<double> door = door_hit(world, camera, origin, direction, reach)) {
        hit = {*door, true, false, true, 0};
        reach = *door;
    }
    if (world.enemies != nullptr) {
        // hit_test_enemies takes only distances below its limit. An enemy exactly as far as a wall
        // therefore loses to the wall, while on an open path the next larger double lets an enemy
        // at exactly the limit count.
        const double enemy_limit =
            hit.found ? reach : std::nextafter(limit, std::numeric_limits<double>::infinity());
        const EnemyHit e = hit_test_enemies(*world.enemies, camera, origin, direction, enemy_limit);
        if (e.hit) {
            hit = {e.distance, true, true, false, e.enemy};
        }
    }
    return hit;
}

void free_slot(Shot& shot, std::ptrdiff_t slot, const char* reason, const ShotTrace& trace) {
    shot.state = ShotState::Free;
    if (trace) {
        trace("remove", format("slot=%td reason=%s", slot, reason));
    }
}

// Moves a flying shot one step; returns the enemy it hit, if any.
std::optional<std::uint16_t> fly(Shot& shot, std::ptrdiff_t slot, const Camera& camera,
                                 const ShotWorld& world, const ShotTrace& trace) {
    const double s = weapon_table[shot.weapon].step;
    const Vec2 d{std::cos(shot.angle), std::sin(shot.angle)};
    const Hit hit = nearest_hit(world, camera, {shot.x, shot.y}, d, s);
    double move = s;
    if (hit.found) {
        // An enemy hit moves the shot right onto the sprite's plane. The max keeps a shot that
        // starts closer to a wall than the gap from moving backwards.
        move = hit.enemy ? hit.distance : std::max(hit.distance - wall_gap, 0.0);
    }
    shot.x += d.x * move;
    shot.y += d.y * move;
    shot.traveled += move;
    if (!hit.found) {
        return std::nullopt;
    }
    shot.state = ShotState::Bursting;
    shot.phase = 1;
    shot.hit_wall = !hit.enemy;
    if (trace) {
        const char* target = hit.enemy ? "enemy" : hit.door ? "door" : "wall";
        trace("impact", format("slot=%td target=%s x=%.6f y=%.6f", slot, target, shot.x, shot.y));
    }
    if (hit.enemy) {
        return hit.enemy_index;
    }
    return std::nullopt;
}

// Shots out of the view are dropped, whatever they would hit later.
bool culled(Shot& shot, std::ptrdiff_t slot, const Camera& camera, const ShotTrace& trace) {
    const double dx = shot.x - camera.x;
    const double dy = shot.y - camera.y;
    const double forward = dx * std::cos(camera.angle) + dy * std::sin(camera.angle);
    if (trace) {
        trace("step", format("slot=%td state=%u phase=%u x=%.6f y=%.6f traveled=%.6f "
                             "forward=%.6f",
                             slot, static_cast<unsigned>(shot.state), shot.phase, shot.x, shot.y,
                             shot.traveled, forward));
    }
    if (forward <= 0.0 || std::abs(dx) >= view_range || std::abs(dy) >= view_range) {
        free_slot(shot, slot, "forward_or_range", trace);
        return true;
    }
    // Projects the shot onto a picture 320 columns wide with its centre at 160. At 150 ahead and
    // 80 to the side the column is 80 * 200 / 200 + 160 = 240 and the shot stays; at 160 to the
    // side it is 320 and the shot goes.
    const double column =
        (dx * std::sin(camera.angle) - dy * std::cos(camera.angle)) * 200.0 / (forward + 50.0) +
        160.0;
    if (column < 0.0 || column >= 320.0) {
        free_slot(shot, slot, "horizontal_cull", trace);
        return true;
    }
    return false;
}

void damage(const Shot& shot, std::ptrdiff_t slot, std::uint16_t enemy, const ShotWorld& world,
            const ShotTrace& trace) {
    EnemySystem& enemies = *world.enemies;
    const unsigned before = enemy < enemies.enemies.size() ? enemies.enemies[enemy].hit_points : 0;
    damage_enemy(enemies, enemy, static_cast<int>(shot.weapon), shot.angle);
    const unsigned after = enemy < enemies.enemies.size() ? enemies.enemies[enemy].hit_points : 0;
    if (trace) {
        trace("damage", format("slot=%td enemy=%zu before=%u after=%u", slot,
                               static_cast<std::size_t>(enemy), before, after));
    }
}

// How far along its way from the gun to its true line the picture has come: 0 at the gun,
// 1 on the line.
double convergence(const Shot& shot, const Camera& camera, const ShotWorld& world) {
    // The result scales the gun offset in queue_sprite: 1 draws the picture with the full offset,
    // 0 at the shot's own position. A burst is drawn where the shot struck.
    if (shot.state == ShotState::Bursting) {
        return 0.0;
    }
    const Vec2 d{std::cos(shot.angle), std::sin(shot.angle)};
    const Hit ahead = nearest_hit(world, camera, {shot.x, shot.y}, d, sight_ray);
    if (!ahead.found) {
        return 1.0;
    }
    const double s = weapon_table[shot.weapon].step;
    // The first step is not counted as travel, so the full offset holds for it. With a step of
    // 100, 300 travelled and 200 left to the obstacle, the result is 200 / (200 + 200) = 0.5, and
    // it falls towards 0 as the shot closes in.
    const double sum = std::max(shot.traveled - s, 0.0) + ahead.distance;
    // Both parts are zero when a shot touches the obstacle within its first step, and the division
    // must then be skipped.
    return sum == 0.0 ? 0.0 : ahead.distance / sum;
}

void queue_sprite(ShotSystem& system, const Shot& shot, std::ptrdiff_t slot, const Camera& camera,
                  const ShotWorld& world, const ShotTrace& trace) {
    const std::uint32_t group = phase_image(shot.weapon, shot.phase);
    const double v = convergence(shot, camera, world);
    SceneSprite sprite;
    sprite.x = shot.x + std::sin(shot.angle) * shot.lateral * v;
    sprite.y = shot.y - std::cos(shot.angle) * shot.lateral * v;
    sprite.z = shot.z - v * shot.vertical;
    sprite.scale = shot_images(static_cast<int>(shot.weapon))[group].world_size;
    sprite.image = images_per_weapon_slot * shot.weapon + group;
    sprite.wall_mounted = shot.hit_wall;
    sprite.overlay = shot.state == ShotState::Bursting && !shot.hit_wall;
    system.sprites.push_back(sprite);
    if (trace) {
        trace("sprite", format("slot=%td state=%u phase=%u image=%u x=%.6f y=%.6f height=%.6f",
                               slot, static_cast<unsigned>(shot.state), shot.phase,
                               static_cast<unsigned>(sprite.image), sprite.x, sprite.y, sprite.z));
    }
}

bool any_in_use(const ShotSystem& system) {
    return std::any_of(system.slots.begin(), system.slots.end(),
                       [](const Shot& s) { return s.state != ShotState::Free; });
}

// The sprites count too: a shot's last picture outlives its slot and needs one more step to be
// cleared away.
bool shots_present(const ShotSystem& system) {
    return !system.sprites.empty() || any_in_use(system);
}

FireResult fire(ShotSystem& system, const Camera& camera, const ShotWeapon& weapon,
                const ShotTrace& trace) {
    if (weapon.ammo <= 0) {
        return FireResult::NoAmmunition;
    }
    const auto free = std::find_if(system.slots.begin(), system.slots.end(),
                                   [](const Shot& s) { return s.state == ShotState::Free; });
    if (free == system.slots.end()) {
        return FireResult::NoFreeSlot;
    }
    // The round is taken last, after a slot is found, so that a full set of slots costs no
    // ammunition.
    if (!weapon.consume_round || !weapon.consume_round()) {
        return FireResult::NoAmmunition;
    }
    const WeaponInfo& info = weapon_table[static_cast<std::size_t>(weapon.weapon)];
    // After a weapon change the counter runs 1, 2, 3, 0; for weapon 2 the 3 maps back to 1, giving
    // offsets 1, 2, 1, 0.
    system.barrel = (system.barrel + 1) % 4;
    // Weapon 2's barrels go middle, right, middle, left.
    const FlashOffset offset =
        weapon.weapon == 2
            ? info.flash[static_cast<std::size_t>(system.barrel == 3 ? 1 : system.barrel)]
            : info.flash[0];
    // Distance to the picture plane in pixels for a view 70 degrees wide over 320 columns, about
    // 228.5.
    static const double focal = 160.0 / std::tan(35.0 * std::numbers::pi / 180.0);
    Shot& shot = *free;
    shot = Shot{};
    shot.state = ShotState::Flying;
    shot.weapon = static_cast<std::uint32_t>(weapon.weapon);
    shot.x = camera.x;
    shot.y = camera.y;
    shot.angle = camera.angle;
    shot.z = camera.eye_height;
    // Turns the flash's pixel offset from column 160 into world units at a depth of one step:
    // 22.85 pixels with a step of 100 give about 10. The vertical offset is measured from row 75
    // in the same way, and queue_sprite takes it off the height.
    shot.lateral = (info.flash_width / 2.0 + info.picture_x + offset.x - 160.0) * info.step / focal;
    shot.vertical =
        (offset.y + info.picture_y + 5.0 + info.flash_height / 2.0 - 75.0) * info.step / focal;
    system.flash_time = shot_step_seconds;
    // Counted in frames, since update_shots takes off one per call. At 60 frames a second a
    // cadence of 3 gives 60 * 3 / 18 + 1 = 11 calls without a shot.
    system.cooldown = system.frame_rate * info.cadence / ticks_per_second + 1;
    if (trace) {
        trace("create",
              format("slot=%td weapon=%u x=%.6f y=%.6f angle=%.6f", free - system.slots.begin(),
                     shot.weapon, shot.x, shot.y, shot.angle));
    }
    return FireResult::Fired;
}

void measure_frame_rate(ShotSystem& system, double seconds) {
    system.rate_timer += seconds;
    if (system.rate_timer >= rate_period) {
        // A period is about half a second, so twice the frames counted is the rate: 30 frames give
        // 60. Since the rate is even, anything under 10 comes out as 9.
        int rate = 2 * system.frames_counted;
        if (rate < 10) {
            rate = std::max(rate, slowest_frame_rate);
        }
        if (system.rate_timer >= 2.0 * rate_period) {
            rate = slowest_frame_rate; // a stall says nothing about the frame rate
        }
        system.frame_rate = rate;
        system.frames_counted = 1;
        system.rate_timer = std::fmod(system.rate_timer, rate_period);
    }
    system.timing_started = true;
}

// Returns whether shots were still present when the steps of the frame ended.
bool run_steps(ShotSystem& system, const Camera& camera, const ShotWorld& world, double seconds,
               const ShotTrace& trace) {
    if (!shots_present(system)) {
        return false;
    }
    system.step_accumulator += std::min(seconds, longest_frame);
    while (system.step_accumulator + step_epsilon >= shot_step_seconds) {
        system.step_accumulator = std::max(system.step_accumulator - shot_step_seconds, 0.0);
        step_shots(system, camera, world, trace);
        if (!shots_present(system)) {
            // Leftover time is dropped, so that the steps of the next shot are timed from the
            // moment it is fired.
            system.step_accumulator = 0.0;
            return false;
        }
    }
    return true;
}

// A press made during the cooldown stays pending while the button is held and is lost on release.
// With the button up, a press reported in the same frame still counts for that frame.
void take_trigger(ShotSystem& system, FireInputBits trigger) {
    if (!trigger.held) {
        system.trigger_latched = false;
        system.press_pending = trigger.pressed;
    } else if (trigger.pressed) {
        system.trigger_latched = false;
        system.press_pending = true;
    }
}

} // namespace

ShotSystem load_shot_banks(const std::filesystem::path& data_dir, std::uint16_t palette_number) {
    const Palette palette = load_pal(data_dir / ("PAL" + std::to_string(palette_number) + ".PAL"));
    ShotSystem system;
    for (int n = 0; n < weapon_count; ++n) {
        const SprBank bank = load_spr(data_dir / ("BALLE" + std::to_string(n) + ".SPR"));
        const std::vector<ShotImageInfo>& sizes = shot_images(n);
        // A wrong image count would also shift the image numbers of every later weapon.
        if (bank.images.size() != sizes.size()) {
            throw std::runtime_error("Unexpected original BALLE bank");
        }
        for (std::size_t j = 0; j < sizes.size(); ++j) {
            system.images.push_back(resampled(bank.images[j], sizes[j], palette));
        }
    }
    return system;
}

void step_shots(ShotSystem& system, const Camera& camera, const ShotWorld& world,
                const ShotTrace& trace) {
    system.sprites.clear();
    for (std::size_t i = 0; i < system.slots.size(); ++i) {
        Shot& shot = system.slots[i];
        const auto slot = static_cast<std::ptrdiff_t>(i);
        if (shot.state == ShotState::Free) {
            continue;
        }
        std::optional<std::uint16_t> enemy;
        if (shot.state == ShotState::Flying) {
            enemy = fly(shot, slot, camera, world, trace);
        }
        // Culling comes before damage, so a shot that ends its step outside the view hurts no
        // enemy.
        if (culled(shot, slot, camera, trace)) {
            continue;
        }
        if (enemy && world.enemies != nullptr) {
            damage(shot, slot, *enemy, world, trace);
        }
        // Queued before the phase moves on, so each phase from 1 to 5 is drawn for one step, phase
        // 1 in the step of the impact.
        queue_sprite(system, shot, slot, camera, world, trace);
        if (shot.state == ShotState::Bursting) {
            if (shot.phase >= last_burst_phase) {
                free_slot(shot, slot, "last_phase_queued", trace);
            } else {
                ++shot.phase;
            }
        }
    }
}

FireResult update_shots(ShotSystem& system, const Camera& camera, const ShotWorld& world,
                        const ShotWeapon& weapon, FireInputBits trigger, bool active,
                        double seconds, const ShotTrace& trace) {
    const bool camera_finite =
        std::isfinite(camera.x) && std::isfinite(camera.y) && std::isfinite(camera.angle);
    if (!active || !std::isfinite(seconds) || seconds < 0.0 || !camera_finite) {
        // The latch keeps a button held through the inactive time from firing until it is released
        // or pressed anew.
        system.trigger_latched = true;
        system.press_pending = false;
        // The first active frame afterwards then counts as zero seconds, so the time spent
        // inactive moves no shot.
        system.timing_started = false;
        return FireResult::Nothing;
    }
    if (weapon.weapon < 0 || weapon.weapon >= weapon_count) {
        return FireResult::Nothing;
    }
    if (weapon.weapon != system.last_weapon) {
        system.last_weapon = weapon.weapon;
        system.cooldown = 0;
        system.barrel = 0;
        system.flash_time = 0.0;
    }
    const double t = system.timing_started ? seconds : 0.0;
    measure_frame_rate(system, t);
    system.flash_time = std::max(0.0, system.flash_time - std::min(t, longest_frame));
    const bool stepped = run_steps(system, camera, world, t, trace);
    take_trigger(system, trigger);

    FireResult result = FireResult::Nothing;
    const WeaponInfo& info = weapon_table[static_cast<std::size_t>(weapon.weapon)];
    if (system.cooldown > 0) {
        --system.cooldown;
    } else if (!system.trigger_latched) {
        const bool wants = info.repeat ? trigger.held || trigger.pressed : system.press_pending;
        if (wants) {
            result = fire(system, camera, weapon, trace);
            // Without a free slot the press stays pending and is tried again next frame while the
            // button is held.
            if (!info.repeat &&
                (result == FireResult::Fired || result == FireResult::NoAmmunition)) {
                system.trigger_latched = true;
                system.press_pending = false;
            }
            // With other shots still present, the new one waits for the next regular step, since
            // stepping now would move the others too early.
            if (result == FireResult::Fired && !stepped) {
                step_shots(system, camera, world, trace); // the new shot shows this frame
            }
        }
    }
    ++system.frames_counted;
    return result;
}

} // namespace korvalen
