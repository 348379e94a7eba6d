/*
 * Builds GAME.LAB images in which many table entries lead to one stored list. Both builders have
 * write_game_lab write an ordinary file whose entry 0 holds the long list, then overwrite the
 * other 16-bit offsets with the one of entry 0. LevelOne finds the tables by reading the written
 * bytes, so its fixed positions must follow any change to the layout in write_level.
 */
#include "synth/level_shared_lists.hpp"

#include "formats/file_bytes.hpp"
#include "formats/level.hpp"
#include "synth/level_writer.hpp"

#include <stdexcept>

namespace korvalen::synth {
namespace {

// Thirty levels, since write_game_lab refuses any other number.
std::vector<Level> empty_levels() {
    std::vector<Level> levels(30);
    for (std::uint32_t i = 0; i < levels.size(); ++i) {
        levels[i].index = i;
    }
    levels[0].player_start = level1_player_start;
    return levels;
}

Sector triangle_sector() {
    Sector sector;
    sector.vertices = {{0, 0}, {64, 0}, {0, 64}};
    return sector;
}

std::vector<PolygonRoute> polygon_routes(std::size_t count) {
    std::vector<PolygonRoute> routes(count);
    for (std::size_t i = 0; i < count; ++i) {
        routes[i] = {0, static_cast<std::uint16_t>(i), 32};
    }
    return routes;
}

// The routes lead to sector 1, which exists because require_shared asks for two holders.
std::vector<SectorRoute> sector_routes(std::size_t count) {
    std::vector<SectorRoute> routes(count);
    for (std::size_t i = 0; i < count; ++i) {
        routes[i] = {1, static_cast<std::uint16_t>(i), 32};
    }
    return routes;
}

// Positions inside level 1 of a written image, which starts right after the 126-byte header.
class LevelOne {
public:
    explicit LevelOne(std::vector<std::uint8_t>& bytes)
        : bytes_(bytes), base_(read_u32le(bytes.data() + 2)) {}

    std::size_t word(std::size_t at) const { return read_u16le(bytes_.data() + base_ + at); }
    void set_word(std::size_t at, std::size_t value) {
        bytes_[base_ + at] = static_cast<std::uint8_t>(value);
        bytes_[base_ + at + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    // Position of sector 0's polygon count, past its neighbours, vertices, walls and entities.
    std::size_t polygon_table() const {
        // Byte 20 is the first word of the sector table, the data offset of sector 0. For
        // triangle_sector the four steps add 2, 14, 2 and 2 bytes, so the polygon count lies 20
        // bytes into the block.
        std::size_t at = word(20);
        at += 2 + 2 * word(at);
        at += 2 + 4 * word(at);
        at += 2 + 8 * word(at);
        at += 2 + 8 * word(at);
        return at;
    }

private:
    std::vector<std::uint8_t>& bytes_;
    std::size_t base_;
};

void require_shared(std::size_t holders) {
    if (holders < 2) {
        throw std::invalid_argument("A shared list needs at least two holders");
    }
}

} // namespace

std::vector<std::uint8_t> lab_with_shared_polygon(std::size_t polygons, std::size_t routes) {
    require_shared(polygons);
    auto levels = empty_levels();
    Sector sector = triangle_sector();
    sector.polygons.resize(polygons);
    sector.polygons[0].vertex_indices = {0, 1, 2};
    sector.polygons[0].routes = polygon_routes(routes);
    levels[0].sectors.push_back(sector);
    auto bytes = write_game_lab(levels);

    LevelOne level(bytes);
    const std::size_t table = level.polygon_table();
    // The offset of polygon 0 follows the count word. Polygons 1 and up were written as empty
    // blocks, which stay in the file with no offset leading to them.
    for (std::size_t i = 1; i < polygons; ++i) {
        level.set_word(table + 2 + 2 * i, level.word(table + 2));
    }
    return bytes;
}

std::vector<std::uint8_t> lab_with_shared_route_list(std::size_t sectors, std::size_t routes) {
    require_shared(sectors);
    auto levels = empty_levels();
    levels[0].sectors.assign(sectors, triangle_sector());
    levels[0].sectors[0].routes = sector_routes(routes);
    auto bytes = write_game_lab(levels);

    LevelOne level(bytes);
    // Header word 8 holds the table's position because sector 0 has routes. The table has no count
    // word, so entry i is at 2 * i.
    const std::size_t table = level.word(8);
    for (std::size_t i = 1; i < sectors; ++i) {
        level.set_word(table + 2 * i, level.word(table));
    }
    return bytes;
}

} // namespace korvalen::synth
