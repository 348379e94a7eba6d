/*
 * Parses GAME.LAB, a file of 30 levels behind a table of offsets, into Level structures.
 * parse_level checks the file header, then passes a LevelContext for one level to the section
 * parsers, which follow the offsets in that level's own header, check them and fill parts of the
 * Level, throwing on bad data. The order in parse_level_body matters: generators, bomb
 * coordinates, sector routes and enemies are checked against the sectors that parse_sectors has
 * filled in, and the generator table also needs the smallest sector offset it returns. One
 * ListBudget is shared by the polygons and sector routes of a level.
 */
#include "formats/level_file.hpp"

#include "formats/file_bytes.hpp"
#include "formats/section_reader.hpp"

#include <algorithm>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace korvalen {

namespace {

using ByteSpan = std::span<const std::uint8_t>;

[[noreturn]] void fail(const char* message) {
    throw std::runtime_error(message);
}

// One level record of the file: its absolute start and its length L.
struct LevelContext {
    // Both spans are views: the bytes belong to the caller of parse_level and the offsets to the
    // LevelFile it is building, so both must outlive the context.
    ByteSpan bytes;
    std::span<const std::uint32_t> offsets;
    std::size_t index = 0;
    std::size_t base = 0;
    std::size_t length = 0;
};

// `from` and `to` count from the level's start, as the offsets in its header do; the base turns
// them into file positions.
SectionReader level_reader(const LevelContext& c, std::size_t from, std::size_t to,
                           std::string name) {
    return SectionReader(c.bytes, c.base + from, c.base + to, std::move(name));
}

std::vector<std::uint16_t> read_u16_array(SectionReader& r) {
    const std::size_t count = r.u16();
    // The count comes from the file, so the whole array is checked against the section before
    // memory is allocated for it.
    r.require(2 * count);
    std::vector<std::uint16_t> values(count);
    for (auto& v : values) {
        v = r.u16();
    }
    return values;
}

std::vector<std::uint32_t> parse_header(ByteSpan bytes) {
    SectionReader r(bytes, 0, bytes.size(), "Header");
    if (r.u16() != game_lab_level_count) {
        fail("GAME.LAB must contain 30 levels");
    }
    r.require(4 * (game_lab_level_count + 1));
    std::vector<std::uint32_t> offsets(game_lab_level_count + 1);
    for (auto& offset : offsets) {
        offset = r.u32();
    }
    // The table has one entry more than there are levels, the last being the end of the final
    // level. Offsets must rise strictly, so no level is empty and each ends within the file; an
    // offset equal to the file size is accepted for that closing entry.
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const bool ordered = i == 0 || offsets[i] > offsets[i - 1];
        if (offsets[i] < game_lab_header_size || offsets[i] > bytes.size() || !ordered) {
            throw std::runtime_error("Invalid level offset at index " + std::to_string(i));
        }
    }
    return offsets;
}

void parse_banks(const LevelContext& c, Level& level) {
    // Header-only parsing also comes through here, before parse_level_body has tested the header
    // length, so the bounds are left to the reader.
    auto r = level_reader(c, 0, c.length, "Level 1 banks");
    level.pal_bank = r.u16();
    level.dalle_bank = r.u16();
    level.objet_bank = r.u16();
    level.mons_bank = r.u16();
}

void parse_connection_states(const LevelContext& c, Level& level) {
    // The header words at 8, 10 and 12 start the sector routes, the connection states and the
    // enemies, and each also serves as the end of the table before it. Here the word at 10 is the
    // start and the one at 12 the end.
    auto r = level_reader(c, 10, c.length, "Connection state offset");
    const std::size_t start = r.u16();
    const std::size_t end = r.u16();
    if (start == 0) {
        return;
    }
    if (start < level_header_size || start > c.length) {
        fail("Invalid connection state table offset");
    }
    // An end of 0 means there is no enemy table to stop at; the section then runs to the end of
    // the level.
    if (end != 0 && (end <= start || end > c.length)) {
        fail("Invalid connection state table boundary");
    }
    auto t = level_reader(c, start, end == 0 ? c.length : end, "Connection states");
    level.connection_states = read_u16_array(t);
}

void parse_zone_access_code(const LevelContext& c, Level& level) {
    auto r = level_reader(c, 14, c.length, "Zone access code offset");
    const std::size_t start = r.u16();
    if (start == 0) {
        return;
    }
    // parse_level_body has already required a full header, so this subtraction cannot wrap below
    // zero.
    if (start < level_header_size || start > c.length - 2) {
        fail("Invalid zone access code offset");
    }
    auto t = level_reader(c, start, c.length, "Zone access code");
    level.zone_access_code = t.u16();
    // The code list follows the code word directly, so the same reader goes on with its count.
    level.zone_code_list = read_u16_array(t);
}

struct SectorEntry {
    std::uint16_t data_offset = 0;
    std::uint16_t origin_x = 0;
    std::uint16_t origin_y = 0;
};

// The entries, six bytes each, follow the level header. This end is the lowest offset accepted for
// sector data, generators, sector routes and enemies, which keeps them out of the table: with 10
// sectors it lies 60 bytes after the header.
std::size_t sector_table_end(std::size_t sector_count) {
    return level_header_size + 6 * sector_count;
}

std::vector<SectorEntry> parse_sector_table(const LevelContext& c) {
    auto r = level_reader(c, 18, c.length, "Level 1 sector table");
    const std::size_t count = r.u16();
    r.require(6 * count);
    const std::size_t first_data = sector_table_end(count);
    std::vector<SectorEntry> entries(count);
    for (auto& e : entries) {
        e.data_offset = r.u16();
        if (e.data_offset < first_data || e.data_offset >= c.length) {
            fail("Invalid sector offset");
        }
        e.origin_x = r.u16();
        e.origin_y = r.u16();
    }
    return entries;
}

// Ends of blocks that run up to the next larger start, or to `limit` for the largest.
class BlockEnds {
public:
    explicit BlockEnds(std::vector<std::size_t> starts) : sorted_(std::move(starts)) {
        std::sort(sorted_.begin(), sorted_.end());
    }
    bool has_duplicates() const {
        return std::adjacent_find(sorted_.begin(), sorted_.end()) != sorted_.end();
    }
    // upper_bound skips starts equal to the given one, so duplicates share an end. With starts 40,
    // 90, 90 and limit 200, the block at 40 ends at 90 and both blocks at 90 end at 200.
    std::size_t end_of(std::size_t start, std::size_t limit) const {
        const auto next = std::upper_bound(sorted_.begin(), sorted_.end(), start);
        return next == sorted_.end() ? limit : *next;
    }
    std::size_t smallest_or(std::size_t fallback) const {
        return sorted_.empty() ? fallback : std::min(fallback, sorted_.front());
    }

private:
    std::vector<std::size_t> sorted_;
};

// Level 28's polygon 3 of sector 14 names vertex 19 of 17; the game shipped that way.
bool is_known_polygon_defect(std::size_t level, std::size_t sector, std::size_t polygon,
                             std::size_t vertex_count, const std::vector<std::uint16_t>& indices) {
    // The index is 0-based, hence 27 for level 28. The whole index list must match too, so any
    // other out-of-range vertex is still an error.
    const std::vector<std::uint16_t> defect{0, 1, 2, 19};
    return level == 27 && sector == 14 && polygon == 3 && vertex_count == 17 && indices == defect;
}

// Polygons and sector routes are the lists that several offsets may name at once. A level that
// stores each list once never holds more of them than its own length; charging what is read
// against that length keeps shared lists from multiplying a small file into gigabytes.
class ListBudget {
public:
    explicit ListBudget(std::size_t level_length) : left_(level_length) {}
    void take(const SectionReader& r, std::size_t bytes) {
        // Tested before the subtraction because left_ is unsigned and would wrap; a list that uses
        // up exactly what is left still passes.
        if (bytes > left_) {
            r.fail("polygons and routes exceed the level length");
        }
        left_ -= bytes;
    }

private:
    std::size_t left_;
};

// Holds references, one of them to a name local to parse_sector, so a scope must not outlive that
// call. polygon_count starts at 0 and has to be set by parse_polygons before the first polygon is
// parsed.
struct SectorScope {
    const LevelContext& level;
    ListBudget& budget;
    std::size_t sector = 0;
    const std::string& name;
    std::size_t vertex_count = 0;
    std::size_t polygon_count = 0;
};

std::string polygon_name(const std::string& sector_name, std::size_t i) {
    const std::string number = std::to_string(i);
    std::string name;
    // " polygon " is 9 characters long, so the appends need no further allocation.
    name.reserve(sector_name.size() + 9 + number.size());
    name.append(sector_name).append(" polygon ").append(number);
    return name;
}

Polygon parse_polygon(const SectorScope& s, std::size_t i, std::size_t start, std::size_t end) {
    SectionReader r(s.level.bytes, start, end, polygon_name(s.name, i));
    Polygon polygon;
    const std::size_t count = r.u16();
    // The extra 4 bytes are the attributes word and the route count, which follow the indices.
    r.require(2 * count + 4);
    // Charged at each reading, since polygons with equal offsets read and store the same list
    // again.
    s.budget.take(r, 2 * count);
    polygon.vertex_indices.resize(count);
    for (auto& v : polygon.vertex_indices) {
        v = r.u16();
    }
    const bool in_range = std::all_of(polygon.vertex_indices.begin(), polygon.vertex_indices.end(),
                                      [&](std::uint16_t v) { return v < s.vertex_count; });
    if (!in_range) {
        if (!is_known_polygon_defect(s.level.index, s.sector, i, s.vertex_count,
                                     polygon.vertex_indices)) {
            r.fail("invalid vertex index");
        }
        // The known defective polygon loses its outline but keeps its attributes and routes. After
        // this point the list holds no index outside the sector's vertices, which is why an empty
        // outline has to be expected.
        polygon.vertex_indices.clear();
    }
    polygon.attributes = r.u16();
    const std::size_t routes = r.u16();
    r.require(6 * routes);
    s.budget.take(r, 6 * routes);
    polygon.routes.resize(routes);
    for (auto& route : polygon.routes) {
        route.next = r.u16();
        route.x = r.u16();
        route.y = r.u16();
        // Compared with the count from the table, as a route may lead to a polygon that has not
        // been parsed yet.
        if (route.next >= s.polygon_count) {
            r.fail("invalid destination polygon");
        }
    }
    return polygon;
}

std::vector<Polygon> parse_polygons(SectionReader& r, SectorScope& s) {
    // Polygon offsets count from the count word itself, so its position is taken before it is
    // read.
    const std::size_t table = r.position();
    const std::size_t count = r.u16();
    r.require(2 * count);
    s.polygon_count = count;
    std::vector<std::size_t> offsets(count);
    for (std::size_t i = 0; i < count; ++i) {
        offsets[i] = r.u16();
        // The count word and the offset table take 2 * count + 2 bytes: with 3 polygons the lowest
        // valid offset is 8.
        if (offsets[i] < 2 * count + 2 || offsets[i] >= r.end() - table) {
            r.fail("invalid polygon offset at index " + std::to_string(i));
        }
    }
    // BlockEnds sorts a copy, as the offsets are still needed in polygon order. Equal offsets are
    // allowed here, unlike those of sectors.
    const BlockEnds ends(offsets);
    std::vector<Polygon> polygons;
    polygons.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t end = table + ends.end_of(offsets[i], r.end() - table);
        polygons.push_back(parse_polygon(s, i, table + offsets[i], end));
    }
    return polygons;
}

void parse_walls(SectionReader& r, std::size_t vertex_count, Sector& sector) {
    const std::size_t count = r.u16();
    // A wall is four words, 8 bytes; the check comes before the resize, as for the other lists.
    r.require(8 * count);
    sector.walls.resize(count);
    for (auto& w : sector.walls) {
        w.start_vertex = r.u16();
        w.end_vertex = r.u16();
        w.type = r.u16();
        w.link = r.u16();
        if (w.start_vertex >= vertex_count || w.end_vertex >= vertex_count) {
            r.fail("invalid wall vertex index");
        }
    }
}

void parse_entities(SectionReader& r, std::size_t vertex_count, Sector& sector) {
    const std::size_t count = r.u16();
    r.require(8 * count);
    sector.entities.resize(count);
    for (auto& e : sector.entities) {
        e.vertex = r.u16();
        e.type = r.u16();
        e.param1 = r.u16();
        e.param2 = r.u16();
        if (e.vertex >= vertex_count) {
            r.fail("invalid entity vertex index");
        }
    }
}

// The lists lie back to back, each starting where the one before it ended: neighbours, vertices,
// walls, entities, polygons. They must be read in this order, and the vertex count has to be known
// before the three lists whose indices are checked against it.
Sector parse_sector(const LevelContext& c, ListBudget& budget, std::size_t index,
                    const SectorEntry& entry, std::size_t end, std::size_t sector_count) {
    const std::string name =
        "Level " + std::to_string(c.index + 1) + " sector " + std::to_string(index);
    auto r = level_reader(c, entry.data_offset, end, name);
    Sector sector;
    sector.origin_x = entry.origin_x;
    sector.origin_y = entry.origin_y;
    sector.neighbors = read_u16_array(r);
    for (const auto n : sector.neighbors) {
        // Uses the count from the sector table because level.sectors is still being filled and a
        // neighbour may come later.
        if (n >= sector_count) {
            r.fail("invalid neighbor index");
        }
    }
    const std::size_t vertex_count = r.u16();
    r.require(4 * vertex_count);
    sector.vertices.resize(vertex_count);
    for (auto& v : sector.vertices) {
        v.x = r.u16();
        v.y = r.u16();
    }
    parse_walls(r, vertex_count, sector);
    parse_entities(r, vertex_count, sector);
    SectorScope scope{c, budget, index, name, vertex_count, 0};
    sector.polygons = parse_polygons(r, scope);
    return sector;
}

// Returns the smallest sector data offset (or L when there are no sectors).
std::size_t parse_sectors(const LevelContext& c, ListBudget& budget, Level& level) {
    const auto entries = parse_sector_table(c);
    std::vector<std::size_t> starts;
    starts.reserve(entries.size());
    for (const auto& e : entries) {
        starts.push_back(e.data_offset);
    }
    // Sector data need not be stored in sector order. Starts 300, 120 and 200 in a level of 500
    // bytes give the ends 500, 200 and 300.
    const BlockEnds ends(std::move(starts));
    if (ends.has_duplicates()) {
        fail("Duplicate sector offsets");
    }
    level.sectors.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t end = ends.end_of(entries[i].data_offset, c.length);
        level.sectors.push_back(parse_sector(c, budget, i, entries[i], end, entries.size()));
    }
    // parse_generators uses this as the end of its table.
    return ends.smallest_or(c.length);
}

void parse_generators(const LevelContext& c, std::size_t first_sector_data, Level& level) {
    auto r = level_reader(c, 16, c.length, "Generator table");
    const std::size_t start = r.u16();
    if (start == 0) {
        return;
    }
    const std::size_t sector_count = level.sectors.size();
    // The table must start between the end of the sector table and the first sector data.
    if (start < sector_table_end(sector_count) || start >= first_sector_data) {
        fail("Invalid generator table offset");
    }
    auto t = level_reader(c, start, first_sector_data, "Generator table");
    const std::size_t count = t.u16();
    // No hit points word is read for an empty table; generator_hit_points stays 0.
    if (count == 0) {
        return;
    }
    level.generator_hit_points = t.u16();
    t.require(2 * count);
    level.generator_sectors.resize(count);
    for (auto& s : level.generator_sectors) {
        s = t.u16();
        if (s >= sector_count) {
            fail("Invalid generator sector");
        }
    }
}

// Reads the sector count at byte 18 of each level directly, low byte first, without parsing the
// levels. Those shorter than a header are skipped, since that byte might belong to the next level
// or lie past the end of the file.
std::size_t largest_sector_count(const LevelContext& c) {
    std::size_t largest = 0;
    for (std::size_t i = 0; i + 1 < c.offsets.size(); ++i) {
        if (c.offsets[i + 1] - c.offsets[i] >= level_header_size) {
            const std::size_t at = c.offsets[i] + 18;
            largest = std::max<std::size_t>(largest, c.bytes[at] | (c.bytes[at + 1] << 8));
        }
    }
    return largest;
}

// The entries read here continue the sector table past this level's own sectors, so
// bomb_coordinates[k] stands for sector number sector_count + k. With 40 sectors here and 55 in
// the largest level, j runs from 40 to 54 and gives up to 15 points. The loop ends early, without
// an error, once fewer than six bytes remain.
void parse_bomb_coordinates(const LevelContext& c, Level& level) {
    const std::size_t sector_count = level.sectors.size();
    const std::size_t wanted = std::max(largest_sector_count(c), sector_count);
    auto r =
        level_reader(c, sector_table_end(sector_count), c.length, "Cross-level bomb coordinates");
    for (std::size_t j = sector_count; j < wanted && r.remaining() >= 6; ++j) {
        // This word is where a sector entry has its data offset; the two after it match origin_x
        // and origin_y.
        r.skip(2);
        const std::uint16_t x = r.u16();
        level.bomb_coordinates.push_back({x, r.u16()});
    }
}

void parse_sector_route_links(const LevelContext& c, ListBudget& budget, std::size_t from,
                              std::size_t to, Sector& sector, std::size_t sector_count) {
    auto r = level_reader(c, from, to, "Sector route links");
    const std::size_t count = r.u16();
    r.require(6 * count);
    // Sectors may name the same list, so each reading is charged to the level's budget.
    budget.take(r, 6 * count);
    sector.routes.resize(count);
    for (auto& route : sector.routes) {
        route.next = r.u16();
        route.x = r.u16();
        route.y = r.u16();
        if (route.next >= sector_count) {
            fail("Invalid sector route target");
        }
    }
}

void parse_sector_routes(const LevelContext& c, ListBudget& budget, Level& level) {
    auto r = level_reader(c, 8, c.length, "Sector route offsets");
    const std::size_t start = r.u16();
    const std::size_t end = r.u16();
    if (start == 0) {
        return;
    }
    const std::size_t sector_count = level.sectors.size();
    // Unlike the connection states, this table needs a real end: an end of 0 fails the test start
    // >= end.
    if (start < sector_table_end(sector_count) || start >= end || end > c.length) {
        fail("Invalid sector route table bounds");
    }
    auto t = level_reader(c, start, end, "Sector routes");
    t.require(2 * sector_count);
    for (auto& sector : level.sectors) {
        const std::size_t offset = t.u16();
        // Offsets count from the start of the route table, whose first 2 * sector_count bytes are
        // the offsets themselves: with 10 sectors the lowest valid one is 20.
        if (offset < 2 * sector_count || offset >= end - start) {
            fail("Invalid sector route offset");
        }
        // The reader may run to the end of the whole table, because the list's own count sets its
        // length.
        parse_sector_route_links(c, budget, start + offset, end, sector, sector_count);
    }
}

void parse_enemies(const LevelContext& c, Level& level) {
    auto r = level_reader(c, 12, c.length, "Enemy table offset");
    // The word at 14, which also starts the zone access code, ends the enemy table and must not be
    // 0 when there is one.
    const std::size_t start = r.u16();
    const std::size_t end = r.u16();
    if (start == 0) {
        return;
    }
    if (start < sector_table_end(level.sectors.size()) || start >= end || end > c.length) {
        fail("Invalid enemy table bounds");
    }
    auto t = level_reader(c, start, end, "Enemies");
    const std::size_t count = t.u16();
    t.require(enemy_record_size * count);
    level.enemies.resize(count);
    for (auto& enemy : level.enemies) {
        // Filled word by word rather than copied as raw memory, so the result does not depend on
        // the machine's byte order.
        EnemyWords words{};
        for (auto& w : words) {
            w = t.u16();
        }
        enemy = enemy_from_words(words);
        // Empty slots are tested as well, so their sector number must be valid too.
        if (enemy.sector >= level.sectors.size()) {
            fail("Invalid enemy sector");
        }
    }
}

void parse_level_body(const LevelContext& c, Level& level) {
    // Must stay ahead of the section parsers, which read header words up to the sector count at
    // byte 18 and subtract from the length.
    if (c.length < level_header_size) {
        fail("Truncated level 1 header");
    }
    if (c.index == 0) {
        level.player_start = level1_player_start;
    }
    parse_connection_states(c, level);
    parse_zone_access_code(c, level);
    // A single budget serves both parse_sectors and parse_sector_routes, so polygons and routes
    // together may not exceed the level's length.
    ListBudget budget(c.length);
    const std::size_t first_sector_data = parse_sectors(c, budget, level);
    parse_generators(c, first_sector_data, level);
    parse_bomb_coordinates(c, level);
    parse_sector_routes(c, budget, level);
    parse_enemies(c, level);
}

} // namespace

std::vector<std::uint8_t> read_level_file(const std::filesystem::path& path) {
    std::ifstream in = open_binary_file(path);
    // A folder or a missing file comes back from open_binary_file as an unopened stream.
    if (!in.is_open()) {
        throw std::runtime_error("Cannot open GAME.LAB: " + path.string());
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // Level offsets are 32-bit, so bytes beyond that range could not be addressed by the header.
    if (size < 0 || static_cast<std::uintmax_t>(size) > std::numeric_limits<std::uint32_t>::max()) {
        fail("Invalid GAME.LAB file size");
    }
    in.seekg(0, std::ios::beg);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    if (in.gcount() != size) {
        fail("Cannot read GAME.LAB");
    }
    return bytes;
}

// With headers_only, just the bank numbers and the index of the level are filled in; the whole
// offset table is checked either way.
LevelFile parse_level(std::span<const std::uint8_t> bytes, std::size_t index, bool headers_only) {
    LevelFile file;
    file.level_offsets = parse_header(bytes);
    file.level_count = game_lab_level_count;
    if (index >= game_lab_level_count) {
        fail("Invalid level index");
    }
    // The context views file.level_offsets, so that vector must not change while c is in use.
    const LevelContext c{bytes, file.level_offsets, index, file.level_offsets[index],
                         file.level_offsets[index + 1] - file.level_offsets[index]};
    file.level.index = static_cast<std::uint32_t>(index);
    parse_banks(c, file.level);
    if (!headers_only) {
        parse_level_body(c, file.level);
    }
    return file;
}

LevelFile load_level(const std::filesystem::path& path, std::size_t index) {
    return parse_level(read_level_file(path), index, false);
}

std::vector<Level> list_level_banks(const std::filesystem::path& path) {
    const auto bytes = read_level_file(path);
    // Level 0 is parsed ahead of the loop because its result also supplies the level count.
    auto first = parse_level(bytes, 0, true);
    std::vector<Level> levels;
    levels.reserve(first.level_count);
    // Only the level is moved out; first.level_count stays valid for the loop.
    levels.push_back(std::move(first.level));
    for (std::size_t i = 1; i < first.level_count; ++i) {
        levels.push_back(parse_level(bytes, i, true).level);
    }
    return levels;
}

} // namespace korvalen
