#pragma once

#include "formats/level.hpp"

#include <cstdint>
#include <vector>

namespace korvalen::bench {

inline constexpr std::uint16_t room_size = 1200;

// A grid of square rooms, each cut into `strips` convex polygons side by side and closed by
// four walls.
inline Level strip_rooms(std::uint16_t columns, std::uint16_t rows, std::uint16_t strips) {
    const auto strip = static_cast<std::uint16_t>(room_size / strips);
    Level level;
    for (std::uint16_t r = 0; r < rows; ++r) {
        for (std::uint16_t c = 0; c < columns; ++c) {
            Sector sector;
            sector.origin_x = static_cast<std::uint16_t>(c * room_size);
            sector.origin_y = static_cast<std::uint16_t>(r * room_size);
            // Vertex 2s at the bottom and 2s + 1 at the top of strip boundary s.
            for (std::uint16_t s = 0; s <= strips; ++s) {
                const auto x = static_cast<std::uint16_t>(s * strip);
                sector.vertices.push_back({x, 0});
                sector.vertices.push_back({x, room_size});
            }
            for (std::uint16_t s = 0; s < strips; ++s) {
                const auto v = static_cast<std::uint16_t>(2 * s);
                const std::vector<std::uint16_t> outline{v, static_cast<std::uint16_t>(v + 1),
                                                         static_cast<std::uint16_t>(v + 3),
                                                         static_cast<std::uint16_t>(v + 2)};
                sector.polygons.push_back({outline, 0, {}});
            }
            const auto last = static_cast<std::uint16_t>(2 * strips);
            sector.walls = {{0, 1, 1, 0},
                            {1, static_cast<std::uint16_t>(last + 1), 1, 0},
                            {static_cast<std::uint16_t>(last + 1), last, 1, 0},
                            {last, 0, 1, 0}};
            level.sectors.push_back(sector);
        }
    }
    return level;
}

inline Level twenty_rooms() {
    return strip_rooms(5, 4, 6); // 20 sectors, 120 polygons
}

inline Level five_hundred_polygons() {
    return strip_rooms(10, 5, 10); // 50 sectors, 500 polygons
}

} // namespace korvalen::bench
