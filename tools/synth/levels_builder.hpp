#pragma once

#include "formats/level.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvalen::synth {

// Sides of a rectangular room, each walked so that the room lies on its right (the side the
// renderer and the collision code treat as the front of a wall).
enum class Side { West, North, East, South };

struct Rect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    bool contains(int x, int y, int margin) const {
        return x >= x0 + margin && x <= x1 - margin && y >= y0 + margin && y <= y1 - margin;
    }
};

inline constexpr int door_length = 200;
inline constexpr int feature_length = 200;

// Assembles a level from axis-aligned rooms (one sector each) joined by door pairs. Positions
// are given in world coordinates; each sector's origin is its room's lower corner, moved down
// when a required local point would otherwise fall outside the room.
class LevelBuilder {
public:
    LevelBuilder(std::uint16_t pal, std::uint16_t dalle, std::uint16_t objet, std::uint16_t mons);

    std::size_t add_room(const Rect& rect, std::uint16_t wall_type);
    std::size_t room_count() const { return rooms_.size(); }
    const Rect& room(std::size_t index) const { return rooms_[index].rect; }

    // Shifts the sector origin so that local (x, y) lies inside the room, at least 100 units
    // from its walls.
    void require_local_point(std::size_t room, int x, int y);
    // World position of a local point of a room (after the origin is settled).
    int world_x(std::size_t room, int local_x) const;
    int world_y(std::size_t room, int local_y) const;

    // Connection numbers that automatic doors must not take.
    void reserve_link(std::uint16_t link);
    // A door pair on the edge the two rooms share, centred on `center` along it (or on the
    // middle of the shared part). Returns its connection number.
    std::uint16_t add_door(std::size_t a, std::size_t b, std::uint16_t state,
                           std::uint16_t door_type, std::optional<std::uint16_t> link = {},
                           std::optional<int> center = {});
    // A 200-unit wall of its own type and link word (readers, lockers, panels) on a side of a
    // room, placed clear of doors. Returns false when the side has no room left.
    bool add_wall_feature(std::size_t room, Side side, std::uint16_t type, std::uint16_t link);
    // Tries every side, starting with `preferred`.
    void add_wall_feature_anywhere(std::size_t room, Side preferred, std::uint16_t type,
                                   std::uint16_t link);

    // A ledge in the room's first corner (lowest x and y): the floor stops at a diagonal
    // `size` units from the corner, and the triangle behind it belongs to no polygon, so what
    // falls in there stands outside every sector.
    void add_ledge(std::size_t room, int size);

    void add_entity(std::size_t room, int world_x, int world_y, std::uint16_t type,
                    std::uint16_t param1 = 0, std::uint16_t param2 = 0);
    // The record's sector, x and y are filled from the room and the world position.
    void add_enemy(std::size_t room, int world_x, int world_y, EnemyRecord record);
    // An empty slot that generators may fill.
    void add_generator_slot();

    // The floor in front of every door and wall feature of a room, where the player stands to
    // open or use it.
    std::vector<Rect> approach_zones(std::size_t room) const;

    // The straight lines enemies walk inside a room when they follow its routes: between its
    // door crossings, the crossing of its two polygons and the middles of the polygons, wherever
    // both ends lie in one polygon. Nothing solid may stand on them.
    struct Lane {
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
    };
    std::vector<Lane> route_lanes(std::size_t room) const;

    Level& header() { return level_; }

    Level build() const;

private:
    struct Opening {
        Side side;
        int from = 0; // along-side world coordinate range
        int to = 0;
        std::uint16_t type = 0;
        std::uint16_t link = 0;
        std::optional<std::uint16_t> neighbor;
    };
    struct PlacedEntity {
        int x = 0;
        int y = 0;
        Entity entity;
    };
    struct PlacedEnemy {
        int x = 0;
        int y = 0;
        EnemyRecord record;
    };
    struct Room {
        Rect rect;
        std::uint16_t wall_type = 0;
        int origin_dx = 0;
        int origin_dy = 0;
        std::vector<Opening> openings;
        std::vector<PlacedEntity> entities;
        std::vector<SectorRoute> routes;
        int ledge = 0; // the size of the corner cut from the floor, 0 for none
    };

    bool side_is_free(const Room& room, Side side, int from, int to) const;
    std::uint16_t next_free_link();
    Sector build_sector(const Room& room) const;

    Level level_;
    std::vector<Room> rooms_;
    std::vector<PlacedEnemy> enemies_;
    std::vector<bool> used_links_;
};

} // namespace korvalen::synth
