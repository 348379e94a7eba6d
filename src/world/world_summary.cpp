/*
 * Turns parsed level data and the start camera into text for the caller to print; the arguments
 * are only read and no state is shared, so the order of calls is free. Both level reports walk the
 * same sectors, but the totals count each stored entity while the entity list can leave some out,
 * so the two may disagree.
 */
#include "world/world_summary.hpp"

#include <iomanip>
#include <sstream>

namespace korvalen {

std::string door_count_line(std::size_t door_count) {
    return "Verified doors (initially closed): " + std::to_string(door_count) + "\n";
}

std::string initial_camera_line(const Camera& camera) {
    // The stream keeps its default of six significant digits: an angle of 1.570796 prints as
    // 1.5708. The height is fixed text, not read from the camera.
    std::ostringstream out;
    out << "Initial camera: x=" << camera.x << " y=" << camera.y << " z=128 angle=" << camera.angle
        << " rad (0 = +X; positive = towards +Y)\n";
    return out.str();
}

std::string level_bank_lines(const Level& level, std::size_t level_count) {
    std::ostringstream out;
    out << "GAME.LAB: " << level_count << " levels\n"
        << "Level 1 banks: PAL=" << level.pal_bank << " DALLE=" << level.dalle_bank
        << " OBJET=" << level.objet_bank << " MONS=" << level.mons_bank << "\n";
    return out.str();
}

std::string level_size_lines(const Level& level) {
    std::size_t walls = 0;
    std::size_t entities = 0;
    std::size_t polygons = 0;
    std::size_t links = 0;
    for (const Sector& sector : level.sectors) {
        walls += sector.walls.size();
        entities += sector.entities.size();
        polygons += sector.polygons.size();
        for (const Polygon& polygon : sector.polygons) {
            // Routes are counted where they are stored, so a connection held by both of its
            // polygons adds two.
            links += polygon.routes.size();
        }
    }
    std::ostringstream out;
    out << "Sectors: " << level.sectors.size() << " | Walls: " << walls
        << " | Entities A: " << entities << "\n"
        << "Polygons B: " << polygons << " | Connections: " << links << "\n";
    return out.str();
}

std::string entity_lines(const Level& level) {
    std::ostringstream out;
    for (std::size_t s = 0; s < level.sectors.size(); ++s) {
        const Sector& sector = level.sectors[s];
        for (const Entity& entity : sector.entities) {
            // The parser rejects such entities; a hand-built level may still hold one.
            if (entity.vertex >= sector.vertices.size()) {
                continue;
            }
            const Point16 v = sector.vertices[entity.vertex];
            // The width holds for one value only, but std::hex stays set until std::dec; without
            // that reset the numbers after the type would be hexadecimal too. Type 0x2a prints as
            // 0x002a.
            out << "  sector=" << s << " type=0x" << std::hex << std::setw(4) << std::setfill('0')
                << entity.type << std::dec << " x=" << sector.origin_x + v.x
                << " y=" << sector.origin_y + v.y << " param1=" << entity.param1
                << " param2=" << entity.param2 << "\n";
        }
    }
    return out.str();
}

} // namespace korvalen
