#pragma once

// Made-up levels, textures and cameras for the renderer's tests and benchmarks.

#include "formats/level.hpp"
#include "formats/texture_bank.hpp"
#include "world/camera.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace korvalen::render_test {

// Appends a closed loop of walls through `points`. Walked so that the side to keep visible lies
// on the right of each wall.
inline void add_loop(Sector& sector, const std::vector<Point16>& points,
                     const std::function<Wall(std::size_t index)>& wall_at) {
    const auto first = static_cast<std::uint16_t>(sector.vertices.size());
    sector.vertices.insert(sector.vertices.end(), points.begin(), points.end());
    for (std::size_t i = 0; i < points.size(); ++i) {
        Wall wall = wall_at(i);
        wall.start_vertex = static_cast<std::uint16_t>(first + i);
        wall.end_vertex = static_cast<std::uint16_t>(first + (i + 1) % points.size());
        sector.walls.push_back(wall);
        sector.neighbors.push_back(0);
    }
}

// Points along the sides of a w x h rectangle every `piece` units, clockwise from (0, 0) (the
// inside on the right), or counter-clockwise (the outside on the right).
inline std::vector<Point16> rectangle_points(int w, int h, int piece, bool inside) {
    std::vector<Point16> p;
    const auto add = [&](int x, int y) {
        p.push_back({static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)});
    };
    for (int y = 0; y < h; y += piece) {
        add(0, y);
    }
    for (int x = 0; x < w; x += piece) {
        add(x, h);
    }
    for (int y = h; y > 0; y -= piece) {
        add(w, y);
    }
    for (int x = w; x > 0; x -= piece) {
        add(x, 0);
    }
    if (!inside) {
        std::reverse(p.begin() + 1, p.end());
    }
    return p;
}

inline constexpr std::uint16_t showroom_door_type = 0x1007;

// A 3000 x 2000 hall (world 1000..4000 x 1000..3000) whose walls cycle through textures and
// classes, four pillars, and a door in its east wall into a 1500 x 2000 side room.
inline Level showroom_level() {
    static const std::uint16_t types[] = {0x0000, 0x0003, 0x0007, 0x000B, 0x000C, 0x000D,
                                          0x0010, 0x2004, 0x3012, 0x0140, 0x4005, 0x0015,
                                          0x0002, 0x0018, 0x0009, 0x0022};
    Level level;
    level.connection_states = {0};
    Sector hall;
    hall.origin_x = 1000;
    hall.origin_y = 1000;
    std::vector<Point16> points = rectangle_points(3000, 2000, 250, true);
    // The east side runs down from y 2000; the piece 1250 -> 1000 becomes the door.
    add_loop(hall, points, [&](std::size_t i) {
        const Point16 a = points[i];
        if (a.x == 3000 && a.y == 1250) {
            return Wall{0, 0, showroom_door_type, 0};
        }
        return Wall{0, 0, types[i % std::size(types)], 0};
    });
    const Point16 pillars[] = {{700, 600}, {1800, 500}, {1200, 1300}, {2300, 1400}};
    for (std::size_t k = 0; k < std::size(pillars); ++k) {
        std::vector<Point16> box = rectangle_points(160, 160, 160, false);
        for (Point16& v : box) {
            v.x = static_cast<std::uint16_t>(v.x + pillars[k].x);
            v.y = static_cast<std::uint16_t>(v.y + pillars[k].y);
        }
        add_loop(hall, box, [&](std::size_t i) {
            return Wall{0, 0, static_cast<std::uint16_t>(0x0004 + k * 3 + i), 0};
        });
    }
    level.sectors.push_back(hall);

    Sector side;
    side.origin_x = 4000;
    side.origin_y = 1000;
    std::vector<Point16> side_points = rectangle_points(1500, 2000, 500, true);
    // Split the west side's first piece so that 1000 -> 1250 is the door, the reverse of the
    // hall's.
    side_points.insert(side_points.begin() + 3, Point16{0, 1250});
    add_loop(side, side_points, [&](std::size_t i) {
        const Point16 a = side_points[i];
        if (a.x == 0 && a.y == 1000) {
            return Wall{0, 0, showroom_door_type, 0};
        }
        return Wall{0, 0, static_cast<std::uint16_t>(0x0011 + i % 5), 0};
    });
    level.sectors.push_back(side);
    return level;
}

inline Camera camera_at(double x, double y, double degrees, double eye_height = 165.0,
                        int bob_phase = 0) {
    Camera camera;
    camera.x = x;
    camera.y = y;
    camera.angle = degrees * std::numbers::pi / 180.0;
    camera.eye_height = eye_height;
    camera.bob_phase = bob_phase;
    return camera;
}

// Random walls in one sector: loose segments of every direction, chains sharing endpoints (to
// meet ties), axis-aligned runs, and door walls that must be left out.
inline Level random_level(std::uint64_t seed, std::size_t wall_count, int extent = 20'000) {
    std::mt19937_64 rng(seed);
    const auto uniform = [&](int lo, int hi) {
        return lo + static_cast<int>(rng() % static_cast<std::uint64_t>(hi - lo + 1));
    };
    Level level;
    Sector sector;
    sector.origin_x = 1000;
    sector.origin_y = 2000;
    const auto vertex = [&](int x, int y) {
        sector.vertices.push_back({static_cast<std::uint16_t>(std::clamp(x, 0, 65'535)),
                                   static_cast<std::uint16_t>(std::clamp(y, 0, 65'535))});
        return static_cast<std::uint16_t>(sector.vertices.size() - 1);
    };
    std::uint16_t last = vertex(uniform(0, extent), uniform(0, extent));
    while (sector.walls.size() < wall_count) {
        const int kind = uniform(0, 9);
        std::uint16_t start = last;
        if (kind >= 6) {
            start = vertex(uniform(0, extent), uniform(0, extent)); // loose
        }
        const Point16 s = sector.vertices[start];
        int x = s.x + uniform(-1500, 1500);
        int y = s.y + uniform(-1500, 1500);
        if (kind == 0) {
            y = s.y; // axis-aligned
        } else if (kind == 1) {
            x = s.x;
        }
        const std::uint16_t end = vertex(x, y);
        const std::uint16_t type =
            uniform(0, 9) == 0 ? 0x1003 : static_cast<std::uint16_t>(uniform(0, 0x3FFF));
        sector.walls.push_back({start, end, type, 0});
        sector.neighbors.push_back(0);
        last = end;
    }
    level.sectors.push_back(sector);
    return level;
}

// Bricks in a colour of their own per seed, with darker mortar and a lighter left edge, so
// that orientation and texel rows can be seen in a frame.
inline Texture pattern_texture(int width, int height, int seed) {
    Texture t{width, height, {}};
    const int base_r = 60 + (seed * 53) % 160;
    const int base_g = 60 + (seed * 97) % 160;
    const int base_b = 60 + (seed * 31) % 160;
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const int course = r / 12;
            const bool mortar = r % 12 == 0 || (c + (course % 2) * 10) % 20 == 0;
            const int light = mortar ? -40 : (c < 3 ? 50 : ((c * 7 + r * 3) % 17));
            const auto channel = [&](int v) {
                return static_cast<std::uint8_t>(std::clamp(v + light, 0, 255));
            };
            t.texels.push_back({channel(base_r), channel(base_g), channel(base_b)});
        }
    }
    return t;
}

inline std::vector<Texture> wall_textures(int count = 54) {
    std::vector<Texture> textures;
    for (int i = 0; i < count; ++i) {
        textures.push_back(pattern_texture(wall_texture_width, wall_texture_height, i));
    }
    return textures;
}

inline FloorBank floor_textures() {
    return {pattern_texture(floor_texture_size, floor_texture_size, 3),
            pattern_texture(floor_texture_size, floor_texture_size, 11)};
}

// One distinct pattern per wall animation overlay, at the overlays' sizes.
inline std::vector<Texture> distinct_overlays() {
    std::vector<Texture> overlays;
    const auto sizes = wall_overlay_sizes();
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        overlays.push_back(
            pattern_texture(sizes[i].width, sizes[i].height, 60 + static_cast<int>(i)));
    }
    return overlays;
}

// Whether `overlay` lies in `texture` at (x, y).
inline bool pasted(const Texture& texture, const Texture& overlay, int x, int y) {
    for (int r = 0; r < overlay.height; ++r) {
        for (int c = 0; c < overlay.width; ++c) {
            if (texture.texels[static_cast<std::size_t>((y + r) * texture.width + x + c)] !=
                overlay.texels[static_cast<std::size_t>(r * overlay.width + c)]) {
                return false;
            }
        }
    }
    return true;
}

} // namespace korvalen::render_test
