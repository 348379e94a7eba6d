/*
 * Turns a level into a flat list of coloured lines and squares in screen coordinates, then draws
 * that list. plan_overview measures the vertices, fits them to the output through one Projection
 * and fills the plan without touching a renderer. draw_overview asks the renderer for its size,
 * has the plan made for it and issues the drawing calls.
 */
#include "game/overview.hpp"

#include "world/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvalen {
namespace {

// Starts inside out, with each minimum at plus infinity and each maximum at minus infinity, so the
// first vertex sets all four. If no vertex is added, min_x stays above max_x, which is what
// empty() tests.
struct Bounds {
    double min_x = std::numeric_limits<double>::infinity();
    double max_x = -std::numeric_limits<double>::infinity();
    double min_y = std::numeric_limits<double>::infinity();
    double max_y = -std::numeric_limits<double>::infinity();
    bool empty() const { return min_x > max_x; }
};

Bounds level_bounds(const Level& level) {
    Bounds bounds;
    for (const Sector& sector : level.sectors) {
        for (std::size_t i = 0; i < sector.vertices.size(); ++i) {
            // The index is below the sector's vertex count, so the result is used without a test.
            // Walls and entities bring their own indexes, and plan_overview tests those.
            const Vec2 p = *world_vertex(sector, i);
            bounds.min_x = std::min(bounds.min_x, p.x);
            bounds.max_x = std::max(bounds.max_x, p.x);
            bounds.min_y = std::min(bounds.min_y, p.y);
            bounds.max_y = std::max(bounds.max_y, p.y);
        }
    }
    return bounds;
}

// World to screen: the level fitted inside the margin, centred, with y pointing up.
struct Projection {
    Bounds bounds;
    double scale = 1.0;
    double offset_x = 0.0;
    double offset_y = 0.0;

    // Subtracting from max_y turns the picture over: the level's highest y lands on offset_y, the
    // top of the fitted area.
    platform::FPoint operator()(Vec2 p) const {
        return {static_cast<float>((p.x - bounds.min_x) * scale + offset_x),
                static_cast<float>((bounds.max_y - p.y) * scale + offset_y)};
    }
};

// One scale serves both axes, the smaller of the two that fit, so shapes are not stretched. For
// spans of 1000 by 500 on 640x480 with margin 32, height allows 416/500 = 0.832 and width 576/1000
// = 0.576. The scale is 0.576 and the offsets are 32 and 96. Spans count as at least 1 in the
// division, so a level without width or height does not divide by zero.
Projection fit(const Bounds& bounds, double margin, int width, int height) {
    const double span_x = bounds.max_x - bounds.min_x;
    const double span_y = bounds.max_y - bounds.min_y;
    Projection projection;
    projection.bounds = bounds;
    projection.scale = std::min((height - 2.0 * margin) / std::max(1.0, span_y),
                                (width - 2.0 * margin) / std::max(1.0, span_x));
    projection.offset_x = (width - projection.scale * span_x) / 2.0;
    projection.offset_y = (height - projection.scale * span_y) / 2.0;
    return projection;
}

// Sizes are in pixels and do not follow the level's scale. The angle is in radians. At angle 0 the
// tip is 10 to the right of the centre, the rear corners are 5 behind and 5 to either side, and
// the heading line ends 20 to the right.
OverviewMarker camera_marker(platform::FPoint centre, double angle) {
    const double c = std::cos(angle);
    const double n = -std::sin(angle); // the screen's y runs downwards
    const auto at = [&](double dx, double dy) {
        return platform::FPoint{static_cast<float>(centre.x + dx),
                                static_cast<float>(centre.y + dy)};
    };
    const platform::FPoint tip = at(10 * c, 10 * n);
    OverviewMarker marker;
    marker.outline = {tip, at(-5 * c - 5 * n, -5 * n + 5 * c), at(-5 * c + 5 * n, -5 * n - 5 * c),
                      tip};
    marker.heading = {centre, at(20 * c, 20 * n), {255, 255, 255, 255}};
    return marker;
}

} // namespace

// The low twelve bits play no part: 0x1234 is masked to 0x1000 and gets the blue. Classes without
// a case are white.
platform::Color overview_wall_color(std::uint16_t type) {
    switch (type & 0xF000) {
    case 0x0000:
        return {170, 170, 170, 255};
    case 0x1000:
        return {70, 140, 255, 255};
    case 0x2000:
        return {255, 220, 60, 255};
    case 0x3000:
        return {255, 100, 190, 255};
    default:
        return {255, 255, 255, 255};
    }
}

platform::Color overview_entity_color(std::uint16_t type) {
    switch (type & 0xF000) {
    case 0x4000:
        return {255, 70, 70, 255};
    case 0x5000:
        return {70, 230, 100, 255};
    default:
        return {255, 255, 255, 255};
    }
}

OverviewPlan plan_overview(const Level& level, const Camera* camera, int width, int height) {
    OverviewPlan plan;
    const Bounds bounds = level_bounds(level);
    // Must come before fit(), which would otherwise calculate with the infinities of empty bounds.
    if (bounds.empty() || width <= 0 || height <= 0) {
        return plan;
    }
    // On 640x480 a tenth of the shorter side is 48, so the margin is capped at 32; on 200x100 it
    // is 10. Squares are no wider than the margin, so one centred on an outermost vertex still
    // lies within the output.
    plan.margin = std::min(0.1 * std::min(width, height), 32.0);
    plan.square_size = std::min(plan.margin, 6.0);
    const Projection project = fit(bounds, plan.margin, width, height);
    const auto half = static_cast<float>(plan.square_size / 2.0);
    const auto side = static_cast<float>(plan.square_size);
    for (const Sector& sector : level.sectors) {
        for (const Wall& wall : sector.walls) {
            const auto from = world_vertex(sector, wall.start_vertex);
            const auto to = world_vertex(sector, wall.end_vertex);
            // A wall with an end that names no vertex of its sector is left out, and the rest of
            // the level is still planned.
            if (from && to) {
                plan.walls.push_back(
                    {project(*from), project(*to), overview_wall_color(wall.type)});
            }
        }
        for (const Entity& entity : sector.entities) {
            if (const auto at = world_vertex(sector, entity.vertex)) {
                const platform::FPoint centre = project(*at);
                plan.entities.push_back({{centre.x - half, centre.y - half, side, side},
                                         overview_entity_color(entity.type)});
            }
        }
    }
    if (camera != nullptr) {
        // The camera's position is not part of the bounds, so a camera outside the level's
        // vertices can put the marker outside the fitted area.
        plan.marker = camera_marker(project({camera->x, camera->y}), camera->angle);
    }
    return plan;
}

// Later shapes cover earlier ones: walls, then entity squares, then the marker. The first failing
// call ends the drawing, with what came before it already drawn.
bool draw_overview(platform::Renderer& renderer, const Level& level, const Camera* camera) {
    const std::optional<platform::Size> output = renderer.output_size();
    if (!output) {
        return false;
    }
    const OverviewPlan plan = plan_overview(level, camera, output->width, output->height);
    for (const OverviewLine& line : plan.walls) {
        if (!renderer.set_draw_color(line.color) ||
            !renderer.draw_line(line.from.x, line.from.y, line.to.x, line.to.y)) {
            return false;
        }
    }
    for (const OverviewSquare& square : plan.entities) {
        if (!renderer.set_draw_color(square.color) || !renderer.fill_rect(square.rect)) {
            return false;
        }
    }
    if (plan.marker) {
        const OverviewLine& heading = plan.marker->heading;
        // Set once for both, so the arrow head is drawn in the heading line's colour.
        return renderer.set_draw_color(heading.color) &&
               renderer.draw_lines(plan.marker->outline) &&
               renderer.draw_line(heading.from.x, heading.from.y, heading.to.x, heading.to.y);
    }
    return true;
}

} // namespace korvalen
