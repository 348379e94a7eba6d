#pragma once

#include "render/render_workers.hpp"

#include <cstdint>
#include <vector>

namespace korvalen {

// Lens distortion of the finished world frame, with its remap table cached by size.
struct Fisheye {
    double aspect_weight = 0.8333333333333334;
    double strength = 0.2;
    int table_width = 0; // size, weight and strength the table was built for
    int table_height = 0;
    double table_weight = 0.0;
    double table_strength = 0.0;
    std::vector<std::uint32_t> table; // source pixel index per destination pixel
    std::vector<std::uint32_t> scratch;
};

// Distorts `framebuffer` in place (by swapping with the scratch buffer). False when the frame
// or the settings cannot be distorted.
bool apply_fisheye(Fisheye& fisheye, int width, int height, std::vector<std::uint32_t>& framebuffer,
                   RenderWorkers* workers);

} // namespace korvalen
