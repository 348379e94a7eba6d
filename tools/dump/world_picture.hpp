#pragma once

#include "formats/level.hpp"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace korvalen::dump {

struct ViewRequest {
    double x = 0.0;
    double y = 0.0;
    double degrees = 0.0; // 0 along +X, 90 towards +Y
    int width = 0;
    int height = 0;
    bool walls_only = false; // flat floor and ceiling colours instead of their textures
    bool fisheye = false;
};

// The renderer's world pass from a standing camera, every door of the level closed, no sprites,
// with the level's textures from `data_folder`. 0xRRGGBBAA pixels, row-major. Throws the
// loaders' messages, and when the fisheye stage refuses the size.
std::vector<std::uint32_t> render_view(const Level& level, const std::filesystem::path& data_folder,
                                       const ViewRequest& request);

} // namespace korvalen::dump
