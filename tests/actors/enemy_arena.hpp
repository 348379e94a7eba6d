#pragma once

// Two 1000 x 600 rooms side by side (sector 0 at x 0..1000, sector 1 at 1000..2000), joined by
// a closed door at x = 1000, with route links that cross just beyond it; an enemy bank without
// files; and a player that counts the damage it takes.

#include "actors/enemy_behaviour.hpp"
#include "actors/monster_bank.hpp"
#include "world/collision_segments.hpp"
#include "world/doors.hpp"
#include "world/player_mover.hpp"
#include "world/world_fixtures.hpp"

#include <vector>

namespace korvalen::test {

inline Level two_rooms() {
    Level level = row_of_rooms(2);
    level.sectors[0].routes = {{1, 1010, 300}};
    level.sectors[1].routes = {{0, 990, 300}};
    return level;
}

// An idle enemy at a local position of a sector.
inline EnemyRecord enemy_at(std::uint16_t sector, std::uint16_t x, std::uint16_t y,
                            Activation activation, std::uint16_t direction = 0,
                            std::uint16_t hit_points = 8) {
    EnemyRecord e;
    e.hit_points = hit_points;
    e.activation = static_cast<std::uint16_t>(activation);
    e.state = static_cast<std::uint16_t>(EnemyState::Idle);
    e.sector = sector;
    e.x = x;
    e.y = y;
    e.polygon = enemy_polygon_unknown;
    e.direction = direction;
    return e;
}

// The bank's constants and plain pictures of one size, every mask cell solid.
inline EnemySystem enemy_system(const Level& level, unsigned bank,
                                std::vector<EnemyRecord> enemies) {
    EnemySystem system;
    const MonsterBankInfo& info = monster_bank_table[bank - 1];
    system.bank = bank;
    Sprite picture;
    picture.width = 48;
    picture.height = 64;
    picture.anchor_x = 24;
    picture.anchor_y = 64;
    system.sprites.assign(info.image_count, picture);
    system.masks.assign(8 * info.image_count, 0);
    system.scale_reference = info.scale_reference;
    system.step_length = info.step_length;
    system.height_offset = info.height_offset;
    system.reverse_walk_allowed = bank != 1;
    for (const EnemyRecord& e : enemies) {
        const Sector& sector = level.sectors[e.sector];
        system.enemy_origin.push_back(
            {static_cast<double>(sector.origin_x), static_cast<double>(sector.origin_y)});
    }
    system.knockback.assign(enemies.size(), 0);
    system.enemies = std::move(enemies);
    rebuild_enemy_scene(system);
    return system;
}

struct Arena {
    Level level = two_rooms();
    std::vector<Door> doors = build_doors(level);
    std::vector<CollisionSegment> walls = build_collision_segments(level);
    PlayerMover mover;
    Camera camera;
    int health = 1000;

    Arena() {
        mover.init(&level, walls, doors, 0);
        place_player(500, 300);
    }
    Arena(const Arena&) = delete;

    void place_player(double x, double y, double angle = 0.0) {
        camera.x = x;
        camera.y = y;
        camera.angle = angle;
    }
    // Fully open and held: reachable, and nothing stands in the doorway.
    void open_door() {
        level.connection_states[0] = connection_opening_bit | connection_open_position;
        mover.rebuild_collision_lists();
    }
    EnemyWorld world() const { return {level, doors, mover.solid_segments(), nullptr}; }
    EnemyTarget target() {
        return {camera, [this] { return health > 0; },
                [this](int points) { health = std::max(0, health - points); }};
    }
    void tick(EnemySystem& system) { run_enemy_tick(system, world(), target()); }
    void frame(EnemySystem& system, double seconds, bool active = true) {
        update_enemies(system, world(), target(), seconds, active);
    }
};

} // namespace korvalen::test
