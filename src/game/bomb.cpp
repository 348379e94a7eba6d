/*
 * Runs one explosive charge as a state machine and applies what it does to the level. advance_bomb
 * moves phase, counter and shake and keeps the outcome in the charge, where drawing code can read
 * it later. update_bomb calls it once a frame, then raises the alert, deals the damage and leaves
 * the sprite. The damage falls when the explosion ends, not when it starts.
 */
#include "game/bomb.hpp"

#include "actors/generators.hpp"
#include "formats/palette.hpp"
#include "world/reachability.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace korvalen {
namespace {

// These 800 ticks are the five seconds of the countdown, so 160 ticks make a second: the blast
// lasts 0.625 s, the fade 1 s and the shake about 2 s.
constexpr std::uint32_t countdown_ticks = 800;
constexpr std::uint32_t blast_ticks = 100;
constexpr std::uint32_t fade_ticks = 160;
constexpr int shake_ticks = 320;
constexpr int resting_size = 50;
constexpr int blast_damage_factor = 5;
constexpr std::size_t bomb_image_count = 3;

// The state must not be 0, because 0 would yield 0 from then on; a nonzero state stays nonzero.
std::uint32_t xorshift(std::uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

void shake_view(Detonation& bomb, unsigned ticks, BombEffects& e) {
    if (bomb.shake == 0) {
        return;
    }
    e.shaking = true;
    // The counter starts at -1 and runs downwards; once it is below -320 it returns to 0, which
    // means still.
    bomb.shake -= static_cast<int>(ticks);
    std::uint32_t s = bomb.seed;
    e.shake_dx = static_cast<int>(xorshift(s) & 31) - 16;
    e.shake_dy = static_cast<int>(xorshift(s) & 31) - 16;
    // This mask lacks the bit worth 16, so the draw is 0..15 or 32..47 and the offset -32..-17 or
    // 0..15. The two offsets above cover -16..15 evenly.
    e.shake_dz = static_cast<int>(xorshift(s) & 0x2F) - 32;
    bomb.seed = s;
    if (bomb.shake < -shake_ticks) {
        bomb.shake = 0;
    }
}

// The phase that ends in this frame hands the same ticks on to the next one.
void enter(Detonation& bomb, BombPhase phase) {
    bomb.phase = phase;
    bomb.counter = 0;
}

Point16 rounded(const Camera& camera) {
    return {static_cast<std::uint16_t>(std::lround(camera.x)),
            static_cast<std::uint16_t>(std::lround(camera.y))};
}

// The bomb's sector may belong to another level, so its number is checked before the search. A
// camera outside the sectors reaches nothing.
bool within_reach(const Level& level, const Camera& camera, std::uint32_t sector) {
    if (sector >= level.sectors.size() || !camera.has_sector) {
        return false;
    }
    return contains_sector(reachable_sectors(level, camera.sector), sector);
}

void blast(const BombWorld& world, Point16 at, std::vector<std::uint16_t>& destroyed) {
    // The player is hurt before the enemies are looked at, so the damage also applies in a level
    // without an enemy system.
    damage(world.player, blast_damage_factor * blast_strength(at, rounded(world.camera)));
    if (world.enemies == nullptr) {
        return;
    }
    destroyed = explode_at(*world.enemies, world.level, at);
    if (world.objects != nullptr && !destroyed.empty()) {
        remove_destroyed_generators(*world.objects, *world.enemies);
    }
}

} // namespace

BombImages load_bomb_images(const std::filesystem::path& data_folder, int pal_bank) {
    BombImages images;
    try {
        const Palette palette = load_pal(data_folder / ("PAL" + std::to_string(pal_bank) + ".PAL"));
        images.sprites = make_sprites(data_folder / "BOMBE.SPR", palette);
        // advance_bomb hands out image numbers 0 to 2, so any other count is refused. The sprites
        // are then emptied, and the kept text is what update_bomb throws.
        if (images.sprites.size() != bomb_image_count) {
            throw std::runtime_error("Expected three bomb sprites");
        }
    } catch (const std::exception& failure) {
        images.sprites.clear();
        images.failure = failure.what();
    }
    return images;
}

void place_bomb(Detonation& bomb, std::uint16_t sector, int x, int y) {
    bomb.phase = BombPhase::Counting;
    bomb.counter = 0; // a charge dropped again counts its whole five seconds
    bomb.sector = sector;
    // A negative offset wraps and still adds up later: -10 is stored as 65526, and with an origin
    // of 100 the sum 65626 wraps to 90.
    bomb.x = static_cast<std::uint16_t>(x);
    bomb.y = static_cast<std::uint16_t>(y);
}

// The phases are tested one after another without else, so a long frame can pass through several.
// Each exit stores the effects as well as returning them.
BombEffects advance_bomb(Detonation& bomb, unsigned ticks) {
    BombEffects e;
    shake_view(bomb, ticks, e);
    if (bomb.phase == BombPhase::Counting) {
        bomb.counter += ticks;
        if (bomb.counter < countdown_ticks) {
            e.phase_byte = 1;
            e.image = 0;
            e.size = resting_size;
            bomb.effects = e;
            return e;
        }
        // With the counter at 790 and 20 ticks, the sum 810 ends the countdown; the explosion then
        // starts from 0 and receives the same 20.
        enter(bomb, BombPhase::Exploding);
        e.detonated = true;
    }
    if (bomb.phase == BombPhase::Exploding) {
        bomb.counter += ticks;
        if (bomb.counter < blast_ticks) {
            const auto c = static_cast<int>(bomb.counter);
            // At counter 20 the size is 130, the image 2 and the flash 50. The two blast pictures
            // alternate every 4 ticks, and the flash reaches its limit of 100 at counter 70.
            e.size = 4 * c + resting_size;
            e.image = (c & 4) != 0 ? 2 : 1;
            e.flash = std::min(c + 30, 100);
            // shake_view has already run in this call, so the view first moves on the next one.
            if (bomb.shake == 0) {
                bomb.shake = -1;
            }
            bomb.effects = e;
            return e;
        }
        enter(bomb, BombPhase::Fading);
        e.burnt_out = true;
    }
    if (bomb.phase == BombPhase::Fading) {
        bomb.counter += ticks;
        if (bomb.counter < fade_ticks) {
            // The flash holds at 100 for the first 60 ticks and then falls by one per tick.
            e.flash = std::min(static_cast<int>(fade_ticks - bomb.counter), 100);
        } else {
            bomb.phase = BombPhase::Idle;
        }
    }
    bomb.effects = e;
    return e;
}

std::optional<Point16> bomb_world_position(const Level& level, std::uint32_t sector, int x, int y) {
    const auto at = [x, y](int ox, int oy) {
        return Point16{static_cast<std::uint16_t>(ox + x), static_cast<std::uint16_t>(oy + y)};
    };
    if (sector < level.sectors.size()) {
        const Sector& s = level.sectors[sector];
        return at(s.origin_x, s.origin_y);
    }
    const std::size_t slot = sector - level.sectors.size();
    if (slot < level.bomb_coordinates.size()) {
        const Point16 p = level.bomb_coordinates[slot];
        return at(p.x, p.y);
    }
    return std::nullopt;
}

std::vector<std::uint16_t> update_bomb(Detonation& bomb, const BombWorld& world, unsigned ticks) {
    const BombEffects e = advance_bomb(bomb, ticks);
    // Cleared before the early returns, so a frame without a bomb picture does not keep the last
    // sprite.
    bomb.sprites.clear();
    std::vector<std::uint16_t> destroyed;
    if (e.shaking) {
        raise_alert(world.player.alerts, AlertType::Shock);
    }
    // The frame in which the explosion ends has no picture but must go on, since the damage is
    // still to be dealt.
    if (e.image < 0 && !e.burnt_out) {
        return destroyed;
    }
    const std::optional<Point16> at = bomb_world_position(world.level, bomb.sector, bomb.x, bomb.y);
    if (!at) {
        return destroyed;
    }
    if (e.burnt_out) {
        blast(world, *at, destroyed);
    }
    // Reach limits only the picture; the blast above does not depend on it.
    if (e.image >= 0 && within_reach(world.level, world.camera, bomb.sector)) {
        if (world.images == nullptr || world.images->sprites.size() != bomb_image_count) {
            throw std::runtime_error(world.images != nullptr && !world.images->failure.empty()
                                         ? world.images->failure
                                         : "Expected three bomb sprites");
        }
        SceneSprite sprite;
        sprite.x = at->x;
        sprite.y = at->y;
        sprite.scale = e.size;
        sprite.image = static_cast<std::uint64_t>(e.image);
        bomb.sprites.push_back(sprite);
    }
    return destroyed;
}

} // namespace korvalen
