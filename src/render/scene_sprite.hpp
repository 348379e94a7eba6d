#pragma once

#include <cstdint>

namespace korvalen {

// A sprite placed in the world for the renderer, produced by objects, enemies, effects and
// shots. (x, y) is the anchor's world position, z its height above the floor reference and
// `scale` the world height of the image.
struct SceneSprite {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double scale = 0.0;
    std::uint64_t image = 0;
    bool mirrored = false;
    bool upside_down = false;
    bool wall_mounted = false; // drawn onto the wall surface behind it
    bool overlay = false;      // may cover an earlier sprite at the same depth
};

} // namespace korvalen
