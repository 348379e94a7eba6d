#pragma once

// The level from above in outline: the only picture for a level whose player start could not
// be placed. Walls and entities are coloured by the class in their type's top four bits.

#include "formats/level.hpp"
#include "platform/geometry.hpp"
#include "platform/renderer.hpp"
#include "world/camera.hpp"

#include <array>
#include <optional>
#include <vector>

namespace korvalen {

struct OverviewLine {
    platform::FPoint from;
    platform::FPoint to;
    platform::Color color;
};

struct OverviewSquare {
    platform::FRect rect;
    platform::Color color;
};

// The camera: an arrow head (closed through its first point again) and a line ahead of it.
struct OverviewMarker {
    std::array<platform::FPoint, 4> outline;
    OverviewLine heading;
};

struct OverviewPlan {
    double margin = 0.0;
    double square_size = 0.0;
    std::vector<OverviewLine> walls;
    std::vector<OverviewSquare> entities;
    std::optional<OverviewMarker> marker;
};

platform::Color overview_wall_color(std::uint16_t type);
platform::Color overview_entity_color(std::uint16_t type);

// Everything the overview draws on an output of this size; empty for a level without vertices
// or an output without area.
OverviewPlan plan_overview(const Level& level, const Camera* camera, int width, int height);

// Draws the plan for the renderer's output; false when a drawing call failed.
bool draw_overview(platform::Renderer& renderer, const Level& level, const Camera* camera);

} // namespace korvalen
