#pragma once

#include "formats/level.hpp"
#include "world/camera.hpp"

namespace korvalen {

// At the level's player start when it has one (throws "Invalid original player start sector"
// for a missing sector). Otherwise at the sampled polygon point farthest from any wall, facing
// the longest free view, without a sector; throws "No polygon interior safely clear of wall
// segments found" when no sample is more than one unit from every wall.
Camera initial_camera(const Level& level);

} // namespace korvalen
