#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvalen {

// A pair of unsigned 16-bit coordinates: local vertex positions and the cross-level bomb
// positions are stored this way.
struct Point16 {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    friend bool operator==(const Point16&, const Point16&) = default;
};

// Wall type classes by the top four bits.
inline constexpr std::uint16_t door_wall_type_first = 0x1000;
inline constexpr std::uint16_t door_wall_type_last = 0x1FFF;
// Inside a door wall type: the player cannot open it by walking into it, enemies cannot push it.
inline constexpr std::uint16_t door_wall_no_push_bit = 0x0800;

struct Wall {
    std::uint16_t start_vertex = 0;
    std::uint16_t end_vertex = 0;
    std::uint16_t type = 0;
    std::uint16_t link = 0; // index into Level::connection_states
    friend bool operator==(const Wall&, const Wall&) = default;
};

inline constexpr bool is_door_wall(const Wall& wall) {
    return wall.type >= door_wall_type_first && wall.type <= door_wall_type_last;
}

struct Entity {
    std::uint16_t vertex = 0;
    std::uint16_t type = 0; // low byte: image in the level's object bank
    std::uint16_t param1 = 0;
    std::uint16_t param2 = 0;
    friend bool operator==(const Entity&, const Entity&) = default;
};

// Crossing from one polygon of a sector into another; x, y are local coordinates.
struct PolygonRoute {
    std::uint16_t next = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    friend bool operator==(const PolygonRoute&, const PolygonRoute&) = default;
};

struct Polygon {
    std::vector<std::uint16_t> vertex_indices; // outline in order; may be empty
    std::uint16_t attributes = 0;
    std::vector<PolygonRoute> routes;
    friend bool operator==(const Polygon&, const Polygon&) = default;
};

// Crossing into another sector; x, y are world coordinates.
struct SectorRoute {
    std::uint16_t next = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    friend bool operator==(const SectorRoute&, const SectorRoute&) = default;
};

struct Sector {
    std::uint16_t origin_x = 0;
    std::uint16_t origin_y = 0;
    std::vector<std::uint16_t> neighbors; // entry j belongs to wall j
    std::vector<Point16> vertices;        // local coordinates
    std::vector<Wall> walls;
    std::vector<Entity> entities;
    std::vector<Polygon> polygons;
    std::vector<SectorRoute> routes;
    friend bool operator==(const Sector&, const Sector&) = default;
};

// One enemy exactly as the level file stores it: fourteen little-endian u16 words, in this
// order. The run time keeps and updates this form in place.
struct EnemyRecord {
    std::uint16_t hit_points = 0; // 0xFFFF: empty slot
    std::uint16_t activation =
        0; // 0 dormant, 1 awake, 2 waiting to be seen, 3 alerted, 4 generator
    std::uint16_t state = 0;
    std::uint16_t phase = 0;
    std::uint16_t sector = 0;
    std::uint16_t x = 0; // relative to the sector origin
    std::uint16_t y = 0;
    std::uint16_t polygon = 0;   // 0xFFFF: not yet determined
    std::uint16_t direction = 0; // half-degrees, 0..719
    std::uint16_t reserved = 0;
    std::uint16_t sprite = 0; // bits 0-7 image, bit 13 mirrored, bit 15 written by behaviour
    std::uint16_t lift = 0;   // bits 0-7 height above the floor, bits 8-15 leaping state
    std::uint16_t target_x = 0;
    std::uint16_t target_y = 0;
    friend bool operator==(const EnemyRecord&, const EnemyRecord&) = default;
};

inline constexpr std::size_t enemy_record_words = 14;
inline constexpr std::size_t enemy_record_size = 28;
inline constexpr std::uint16_t enemy_empty_slot = 0xFFFF;
inline constexpr std::uint16_t enemy_polygon_unknown = 0xFFFF;
inline constexpr std::uint16_t enemy_sprite_mirrored_bit = 0x2000;
inline constexpr std::uint16_t enemy_sprite_written_bit = 0x8000;

static_assert(sizeof(EnemyRecord) == enemy_record_size);

using EnemyWords = std::array<std::uint16_t, enemy_record_words>;

inline constexpr EnemyWords enemy_to_words(const EnemyRecord& e) {
    return {e.hit_points, e.activation, e.state,    e.phase,  e.sector, e.x,        e.y,
            e.polygon,    e.direction,  e.reserved, e.sprite, e.lift,   e.target_x, e.target_y};
}

inline constexpr EnemyRecord enemy_from_words(const EnemyWords& w) {
    return {w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11], w[12], w[13]};
}

inline constexpr unsigned enemy_image(const EnemyRecord& e) {
    return e.sprite & 0xFFu;
}
inline constexpr bool enemy_mirrored(const EnemyRecord& e) {
    return (e.sprite & enemy_sprite_mirrored_bit) != 0;
}
inline constexpr unsigned enemy_lift_height(const EnemyRecord& e) {
    return e.lift & 0xFFu;
}

// Local start position; angle in half-degrees (720 per turn).
struct PlayerStart {
    std::uint32_t sector = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t angle = 0;
    friend bool operator==(const PlayerStart&, const PlayerStart&) = default;
};

// The built-in start of level 1 (index 0); no other level has one.
inline constexpr PlayerStart level1_player_start{0, 300, 320, 180};

// Connection state word bits.
inline constexpr std::uint16_t connection_position_mask = 0x00FF; // 0 closed, 90 fully open
inline constexpr std::uint16_t connection_opening_bit = 0x0100;
inline constexpr std::uint16_t connection_locked_bit = 0x0400;
inline constexpr std::uint16_t connection_open_position = 90;

// One level as read from GAME.LAB; connection_states and enemies change in place while playing.
struct Level {
    std::uint16_t pal_bank = 0;
    std::uint16_t dalle_bank = 0;
    std::uint16_t objet_bank = 0;
    std::uint16_t mons_bank = 0;
    std::vector<Sector> sectors;
    std::vector<EnemyRecord> enemies;
    std::optional<PlayerStart> player_start;
    std::vector<std::uint16_t> connection_states;
    std::optional<std::uint16_t> zone_access_code;
    std::vector<std::uint16_t> zone_code_list;
    std::uint32_t index = 0; // 0-based level number
    std::uint16_t generator_hit_points = 0;
    std::vector<std::uint16_t> generator_sectors;
    // Positions standing in for sector numbers from sectors.size() upwards (other levels' sectors).
    std::vector<Point16> bomb_coordinates;
    friend bool operator==(const Level&, const Level&) = default;
};

} // namespace korvalen
