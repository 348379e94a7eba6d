#pragma once

// A small world framebuffer with hand-set depths, and sprites drawn from text pictures, for the
// sprite pass tests: each letter is its own colour, '.' is transparent.

#include "render/sprite_pass.hpp"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace korvalen::render_test {

inline constexpr std::uint32_t canvas_background = 0x000000FF;
inline constexpr double no_wall = std::numeric_limits<double>::infinity();

inline Sprite text_sprite(const std::vector<std::string>& rows, int anchor_x = 0,
                          int anchor_y = 0) {
    Sprite s;
    s.height = static_cast<int>(rows.size());
    s.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    s.anchor_x = anchor_x;
    s.anchor_y = anchor_y;
    for (const std::string& row : rows) {
        for (const char c : row) {
            const auto v = static_cast<std::uint8_t>(c == '.' ? 0 : c);
            s.indices.push_back(v);
            s.colors.push_back({v, v, v});
        }
    }
    return s;
}

// Camera at the origin looking along +x with the eye at height 0. With the focal length 10, a
// sprite 10 units ahead is drawn one pixel per world unit: screen x = width / 2 - y and screen
// y = height / 2 - z.
class Canvas {
public:
    Canvas(int width, int height, double wall = no_wall) {
        view.width = width;
        view.height = height;
        view.focal = 10.0;
        view.tan_half = width / 20.0;
        pixels.assign(static_cast<std::size_t>(width) * height, canvas_background);
        depth.pixel_depth.assign(pixels.size(), wall);
        depth.column_depth.assign(static_cast<std::size_t>(width), wall);
    }

    // Puts a wall at `distance` behind columns [first, end), over every row.
    void wall(int first, int end, double distance) {
        for (int x = first; x < end; ++x) {
            depth.column_depth[static_cast<std::size_t>(x)] = distance;
            for (int y = 0; y < view.height; ++y) {
                depth_at(x, y) = distance;
            }
        }
    }

    double& depth_at(int x, int y) {
        return depth.pixel_depth[static_cast<std::size_t>(y) * view.width + x];
    }
    std::uint32_t pixel(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * view.width + x];
    }

    void draw(const std::vector<Sprite>& bank, const std::vector<SceneSprite>& sprites,
              RenderWorkers* workers = nullptr) {
        draw_sprite_layer(pixels, depth, bank, sprites, view, workers);
    }

    // Rows of the picture: '.' for the background, else the letter whose colour the pixel has.
    std::vector<std::string> picture() const {
        std::vector<std::string> rows;
        for (int y = 0; y < view.height; ++y) {
            std::string row;
            for (int x = 0; x < view.width; ++x) {
                const std::uint32_t p = pixel(x, y);
                row += p == canvas_background ? '.' : static_cast<char>(p >> 24);
            }
            rows.push_back(row);
        }
        return rows;
    }

    WorldView view;
    std::vector<std::uint32_t> pixels;
    DepthSet depth;
};

// A sprite `ahead` units in front of the camera whose top-left corner (anchor 0, 0) lands on
// screen pixel (x, y) at one image pixel per screen pixel when `ahead` is 10 and the image is
// `image_height` rows high.
inline SceneSprite sprite_at(int x, int y, int width, int height, int image_height,
                             double ahead = 10.0, std::uint64_t image = 0) {
    SceneSprite s;
    s.x = ahead;
    s.y = (width / 2.0 - x) * ahead / 10.0;
    s.z = (height / 2.0 - y) * ahead / 10.0;
    s.scale = image_height * ahead / 10.0;
    s.image = image;
    return s;
}

} // namespace korvalen::render_test
