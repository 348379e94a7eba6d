/*
 * Writes a level as plain text, section by section, into one stream whose content level_text
 * returns. Vertex numbers of walls and entities are printed raw and then resolved through
 * world_of, so a number that leads nowhere still leaves its line. Positions relative to a sector
 * are labelled local, and for vertices and polygon routes the world position follows. Sectors,
 * walls, enemies and connections are numbered by their index in the level's lists, which lets a
 * reference in one section be looked up in another.
 */
#include "dump/level_text.hpp"

#include "world/geometry.hpp"

#include <cstdio>
#include <sstream>
#include <vector>

namespace korvalen::dump {
namespace {

// Fixed at four digits, which holds any 16-bit value: 10 gives 0x000A. Text and terminator take
// seven of the eight bytes. Formatting apart from the stream leaves its decimal setting untouched
// for the numbers that follow.
std::string hex4(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
    return text;
}

// Whole values print without a decimal point, so integer fields passed as doubles still read as
// (5, -20).
std::string pair(double x, double y) {
    std::ostringstream out;
    out << "(" << x << ", " << y << ")";
    return out.str();
}

// Indices come from the file; a bad one is shown, not followed.
std::string world_of(const Sector& sector, std::size_t vertex) {
    const auto point = world_vertex(sector, vertex);
    return point ? pair(point->x, point->y) : std::string("(no such vertex)");
}

void write_header(const Level& level, std::ostream& out) {
    // The index counts from zero, so the first level is shown as Level 1.
    out << "Level " << level.index + 1 << "\n"
        << "Banks: palette PAL" << level.pal_bank << ", walls DALLE" << level.dalle_bank
        << ", objects OBJET" << level.objet_bank << ", monsters MONS" << level.mons_bank << "\n";
    if (level.player_start) {
        const PlayerStart& start = *level.player_start;
        out << "Player start: sector " << start.sector << ", local " << pair(start.x, start.y)
            << ", angle " << start.angle << " half-degrees\n";
    } else {
        out << "Player start: none stored\n";
    }
    out << "Sectors: " << level.sectors.size() << "\n";
}

void write_walls(const Sector& sector, std::ostream& out) {
    for (std::size_t w = 0; w < sector.walls.size(); ++w) {
        const Wall& wall = sector.walls[w];
        out << "  wall " << w << ": vertex " << wall.start_vertex << " -> " << wall.end_vertex
            << ", " << world_of(sector, wall.start_vertex) << " -> "
            << world_of(sector, wall.end_vertex) << ", type " << hex4(wall.type) << ", link "
            << wall.link;
        // The neighbour list runs parallel to the walls but may be shorter; walls past its end get
        // no neighbour entry.
        if (w < sector.neighbors.size()) {
            out << ", neighbour " << sector.neighbors[w];
        }
        // The same test decides which walls write_connections lists, so the two sections agree on
        // what a door is.
        if (is_door_wall(wall)) {
            out << ", door";
        }
        out << "\n";
    }
}

void write_polygons(const Sector& sector, std::ostream& out) {
    for (std::size_t p = 0; p < sector.polygons.size(); ++p) {
        const Polygon& polygon = sector.polygons[p];
        out << "  polygon " << p << ": vertices";
        for (const std::uint16_t v : polygon.vertex_indices) {
            // Printed without looking the vertex up; its position is found in the vertex lines of
            // the same sector.
            out << " " << v;
        }
        out << ", attributes " << hex4(polygon.attributes) << "\n";
        for (const PolygonRoute& route : polygon.routes) {
            // Route positions are relative to the sector, so the origin is added for the world
            // pair.
            out << "    route to polygon " << route.next << " at local " << pair(route.x, route.y)
                << ", world " << pair(sector.origin_x + route.x, sector.origin_y + route.y) << "\n";
        }
    }
}

void write_sector(const Sector& sector, std::size_t index, std::ostream& out) {
    out << "\nSector " << index << ": origin " << pair(sector.origin_x, sector.origin_y) << ", "
        << sector.vertices.size() << " vertices, " << sector.walls.size() << " walls, "
        << sector.entities.size() << " entities, " << sector.polygons.size() << " polygons, "
        << sector.routes.size() << " routes\n";
    for (std::size_t v = 0; v < sector.vertices.size(); ++v) {
        const Point16 local = sector.vertices[v];
        out << "  vertex " << v << ": local " << pair(local.x, local.y) << ", world "
            << world_of(sector, v) << "\n";
    }
    write_walls(sector, out);
    for (std::size_t e = 0; e < sector.entities.size(); ++e) {
        const Entity& entity = sector.entities[e];
        // The image number is the low byte of the type, in decimal: type 0x0312 shows image 18.
        out << "  entity " << e << ": vertex " << entity.vertex << " at "
            << world_of(sector, entity.vertex) << ", type " << hex4(entity.type) << " (image "
            << (entity.type & 0xFFu) << "), param1 " << hex4(entity.param1) << ", param2 "
            << hex4(entity.param2) << "\n";
    }
    write_polygons(sector, out);
    for (const SectorRoute& route : sector.routes) {
        // Sector routes are stored in world coordinates, so no origin is added, unlike for the
        // polygon routes.
        out << "  route to sector " << route.next << " at world " << pair(route.x, route.y) << "\n";
    }
}

void write_enemies(const Level& level, std::ostream& out) {
    out << "\nEnemies: " << level.enemies.size() << "\n";
    for (std::size_t i = 0; i < level.enemies.size(); ++i) {
        const EnemyRecord& e = level.enemies[i];
        out << "  enemy " << i << ": ";
        // An empty slot still gets a line, so enemy numbers match positions in the table. The
        // other fields of such a slot are not printed.
        if (e.hit_points == enemy_empty_slot) {
            out << "empty slot\n";
            continue;
        }
        // The sector number is printed but never used as an index here, so an out-of-range one
        // shows up as it is.
        out << "hit points " << e.hit_points << ", activation " << e.activation << ", state "
            << e.state << ", phase " << e.phase << ", sector " << e.sector << ", local "
            << pair(e.x, e.y) << ", polygon " << e.polygon << ", direction " << e.direction
            << " half-degrees, sprite " << hex4(e.sprite) << ", lift " << hex4(e.lift)
            << ", target " << pair(e.target_x, e.target_y) << "\n";
    }
}

// Each connection with the door walls that share it.
void write_connections(const Level& level, std::ostream& out) {
    // One text per connection, filled in a single pass over the walls before anything is printed.
    // If wall 3 of sector 0 and wall 1 of sector 2 both link to connection 5, its entry becomes ",
    // door wall 3 of sector 0, door wall 1 of sector 2".
    std::vector<std::string> doors(level.connection_states.size());
    for (std::size_t s = 0; s < level.sectors.size(); ++s) {
        const std::vector<Wall>& walls = level.sectors[s].walls;
        for (std::size_t w = 0; w < walls.size(); ++w) {
            // A link past the connection table has no entry to add to and is skipped; write_walls
            // still shows the number.
            if (is_door_wall(walls[w]) && walls[w].link < doors.size()) {
                doors[walls[w].link] +=
                    ", door wall " + std::to_string(w) + " of sector " + std::to_string(s);
            }
        }
    }
    out << "\nConnections: " << level.connection_states.size() << "\n";
    for (std::size_t c = 0; c < level.connection_states.size(); ++c) {
        const std::uint16_t state = level.connection_states[c];
        // The state word holds the position together with flag bits, so the position is masked out
        // before it is compared. Zero is closed, the open position or more is open, and what lies
        // between is ajar.
        const unsigned position = state & connection_position_mask;
        out << "  connection " << c << ": " << hex4(state) << ", position " << position << " ("
            << (position == 0                          ? "closed"
                : position >= connection_open_position ? "open"
                                                       : "ajar")
            << ")";
        // The flags are read apart from the position, so a connection can be listed as closed and
        // locked, or as ajar and opening.
        if ((state & connection_opening_bit) != 0) {
            out << ", opening";
        }
        if ((state & connection_locked_bit) != 0) {
            out << ", locked";
        }
        out << doors[c] << "\n";
    }
}

void write_codes(const Level& level, std::ostream& out) {
    // The code is optional, so a stored zero prints as 0 and "none" means that there is no code.
    out << "\nZone access code: "
        << (level.zone_access_code ? std::to_string(*level.zone_access_code) : "none") << "\n"
        << "Zone code list:";
    for (const std::uint16_t zone : level.zone_code_list) {
        out << " " << zone;
    }
    // Writes the word for an empty list, so the label never ends in nothing.
    out << (level.zone_code_list.empty() ? " none\n" : "\n");
    out << "Generators: hit points " << level.generator_hit_points << ", sectors";
    for (const std::uint16_t sector : level.generator_sectors) {
        out << " " << sector;
    }
    out << (level.generator_sectors.empty() ? " none\n" : "\n");
    out << "Bomb coordinates: " << level.bomb_coordinates.size() << "\n";
    for (std::size_t i = 0; i < level.bomb_coordinates.size(); ++i) {
        const Point16 p = level.bomb_coordinates[i];
        // These entries continue the sector numbering: in a level of 40 sectors, the first one is
        // sector 40, a number no real sector has.
        out << "  sector " << level.sectors.size() + i << " stands for " << pair(p.x, p.y) << "\n";
    }
}

} // namespace

std::string level_text(const Level& level) {
    std::ostringstream out;
    write_header(level, out);
    for (std::size_t s = 0; s < level.sectors.size(); ++s) {
        write_sector(level.sectors[s], s, out);
    }
    write_enemies(level, out);
    write_connections(level, out);
    write_codes(level, out);
    return out.str();
}

} // namespace korvalen::dump
