/*
 * Enlarges the middle of a finished frame by copying each pixel from a point nearer the centre,
 * while the corners stay in place. build_table works out the source index of each pixel and keeps
 * it in the Fisheye, and apply_fisheye remaps through that table until the size or settings
 * change. The copy goes to the scratch buffer, which then trades places with the framebuffer,
 * since a remap in place would read pixels already overwritten.
 */
#include "render/fisheye.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace korvalen {
namespace {

constexpr std::size_t remap_grain = 65'536;

bool build_table(Fisheye& f, int width, int height, RenderWorkers* workers) {
    const double cx = (width - 1) / 2.0;
    const double cy = (height - 1) / 2.0;
    const double w2 = f.aspect_weight * f.aspect_weight;
    const double norm = cx * cx * w2 + cy * cy;
    if (!std::isfinite(norm) || !(norm > 0.0)) {
        return false;
    }
    f.table.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const double strength = f.strength;
    const auto rows = static_cast<std::size_t>(height);
    const std::size_t grain = std::max<std::size_t>(4, 16'384 / static_cast<std::size_t>(width));
    parallel_for(workers, rows, grain, [&](std::size_t begin, std::size_t end) {
        for (std::size_t y = begin; y < end; ++y) {
            const double dy = static_cast<double>(y) - cy;
            std::uint32_t* out = f.table.data() + y * static_cast<std::size_t>(width);
            for (int x = 0; x < width; ++x) {
                const double dx = x - cx;
                // r runs from about 0 at the centre to 1 at the corners, so k goes from 1 -
                // strength to 1. With strength 0.2, a pixel 10 columns right of the centre of a
                // large frame has k near 0.8 and copies from 8 columns right.
                const double r = std::min(1.0, (dx * dx * w2 + dy * dy) / norm);
                const double k = 1.0 - (1.0 - r) * strength;
                const double sx = std::clamp(std::round(k * dx + cx), 0.0, width - 1.0);
                const double sy = std::clamp(std::round(k * dy + cy), 0.0, height - 1.0);
                out[x] = static_cast<std::uint32_t>(static_cast<std::size_t>(sy) * width +
                                                    static_cast<std::size_t>(sx));
            }
        }
    });
    f.table_width = width;
    f.table_height = height;
    f.table_weight = f.aspect_weight;
    f.table_strength = f.strength;
    return true;
}

} // namespace

bool apply_fisheye(Fisheye& f, int width, int height, std::vector<std::uint32_t>& framebuffer,
                   RenderWorkers* workers) {
    // The negated comparisons also turn away NaN.
    if (width <= 1 || height <= 1 ||
        framebuffer.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) ||
        !(f.aspect_weight > 0.0) || !(f.strength >= 0.0 && f.strength <= 1.0)) {
        return false;
    }
    if (f.strength == 0.0) {
        return true;
    }
    // A table made for other settings is as stale as one made for another size.
    if (f.table_width != width || f.table_height != height || f.table_weight != f.aspect_weight ||
        f.table_strength != f.strength || f.table.size() != framebuffer.size()) {
        // No accepted width is 0, so after a failed build the old table can't pass for a match.
        f.table_width = 0;
        if (!build_table(f, width, height, workers)) {
            return false;
        }
    }
    f.scratch.resize(framebuffer.size());
    const std::uint32_t* table = f.table.data();
    const std::uint32_t* source = framebuffer.data();
    std::uint32_t* target = f.scratch.data();
    const std::size_t count = framebuffer.size();
    const std::size_t grain = count > remap_grain ? remap_grain : count;
    parallel_for(workers, count, grain, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            target[i] = source[table[i]];
        }
    });
    std::swap(framebuffer, f.scratch);
    return true;
}

} // namespace korvalen
