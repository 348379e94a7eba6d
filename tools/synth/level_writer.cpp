/*
 * Encodes thirty levels into one GAME.LAB image and makes sample levels to feed that encoder. A
 * level is written front to back with zeros in place of positions not known yet, which are patched
 * once the part they point to begins. Level positions are 16-bit and count from the level's start,
 * polygon and route list offsets count from their own table, and the file's level offsets are
 * 32-bit and count from the file's start. The largest sector count has to be known before the
 * first level is written, because it sets the length of the sector table in all of them.
 */
#include "synth/level_writer.hpp"

#include "synth/file_out.hpp"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace korvalen::synth {

namespace {

// Growing buffer of little-endian words. Parts whose offsets must be known first are written into
// a second writer, measured with size() and then appended.
class ByteWriter {
public:
    // Values over 65535 throw instead of losing their high bits. A negative number turns into a
    // huge std::size_t on the way in and is refused by the same test.
    void u16(std::size_t value) {
        if (value > 0xFFFF) {
            throw std::invalid_argument("GAME.LAB writer: value does not fit in 16 bits");
        }
        bytes_.push_back(static_cast<std::uint8_t>(value));
        bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void u32(std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }
    // Overwrites two bytes that were written earlier, so `at` must name an existing word. The
    // values are positions, which is why one that does not fit means the level has grown too
    // large.
    void patch_u16(std::size_t at, std::size_t value) {
        if (value > 0xFFFF) {
            throw std::invalid_argument("GAME.LAB writer: level larger than 65535 bytes");
        }
        bytes_[at] = static_cast<std::uint8_t>(value);
        bytes_[at + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    void append(const std::vector<std::uint8_t>& more) {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
    }
    // An empty list still takes two bytes, its count of 0.
    template <typename T>
    void u16_array(const std::vector<T>& values) {
        u16(values.size());
        for (const auto v : values) {
            u16(v);
        }
    }
    std::size_t size() const { return bytes_.size(); }
    // Moves the buffer out, so this has to be the last call on a writer.
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

void require(bool condition, const char* what) {
    if (!condition) {
        throw std::invalid_argument(std::string("GAME.LAB writer: ") + what);
    }
}

// Level-relative positions of the header words.
constexpr std::size_t route_start_word = 8;
// One word with two uses: the route table ends here and the connection states start here. The next
// two words work the same way for the tables that follow.
constexpr std::size_t route_end_word = 10;
constexpr std::size_t states_end_word = 12;
constexpr std::size_t enemies_end_word = 14;
// Not part of the chain: it stays 0 in a level without generators.
constexpr std::size_t generator_word = 16;

// Serves polygon and sector routes alike, as both have next, x and y. A list takes 2 + 6 * n
// bytes, so 64 routes take 386.
template <typename Route>
void write_routes(ByteWriter& w, const std::vector<Route>& routes) {
    w.u16(routes.size());
    for (const auto& r : routes) {
        w.u16(r.next);
        w.u16(r.x);
        w.u16(r.y);
    }
}

void write_polygons(ByteWriter& w, const std::vector<Polygon>& polygons) {
    ByteWriter blocks;
    std::vector<std::size_t> offsets;
    // Offsets count from the polygon count word, so the first block lies just past the count and
    // the offsets. Two triangles with two routes each give a table of 6 bytes and blocks of 24,
    // hence offsets 6 and 30.
    const std::size_t table_size = 2 + 2 * polygons.size();
    for (const auto& p : polygons) {
        offsets.push_back(table_size + blocks.size());
        blocks.u16_array(p.vertex_indices);
        blocks.u16(p.attributes);
        write_routes(blocks, p.routes);
    }
    w.u16_array(offsets);
    w.append(blocks.take());
}

// The lists follow each other without offsets, so a reader must step over each one by its count to
// reach the next. Their order and entry sizes are therefore fixed, and polygon_table in
// level_shared_lists.cpp relies on them. The sector's origin and its routes are not written here
// but in tables of the level.
void write_sector_block(ByteWriter& w, const Sector& s) {
    w.u16_array(s.neighbors);
    w.u16(s.vertices.size());
    for (const auto& v : s.vertices) {
        w.u16(v.x);
        w.u16(v.y);
    }
    w.u16(s.walls.size());
    for (const auto& wall : s.walls) {
        w.u16(wall.start_vertex);
        w.u16(wall.end_vertex);
        w.u16(wall.type);
        w.u16(wall.link);
    }
    w.u16(s.entities.size());
    for (const auto& e : s.entities) {
        w.u16(e.vertex);
        w.u16(e.type);
        w.u16(e.param1);
        w.u16(e.param2);
    }
    write_polygons(w, s.polygons);
}

// Sector slots that this level does not use carry its bomb coordinates, with 0 as data offset.
// With 17 slots and 15 sectors there is room for two, and slots without a coordinate are filled
// with zeros. `largest_sectors` must not be below the level's own sector count, or the unsigned
// subtraction would wrap.
void write_bomb_coordinates(ByteWriter& w, const Level& level, std::size_t largest_sectors) {
    const std::size_t slots = largest_sectors - level.sectors.size();
    require(level.bomb_coordinates.size() <= slots, "more bomb coordinates than sector slots");
    for (std::size_t j = 0; j < slots; ++j) {
        const Point16 p = j < level.bomb_coordinates.size() ? level.bomb_coordinates[j] : Point16{};
        w.u16(0);
        w.u16(p.x);
        w.u16(p.y);
    }
}

void write_generators(ByteWriter& w, const Level& level) {
    // Hit points are stored next to the sector list, so without sectors they would be dropped
    // silently.
    require(!level.generator_sectors.empty() || level.generator_hit_points == 0,
            "generator hit points without generator sectors");
    if (level.generator_sectors.empty()) {
        return;
    }
    w.patch_u16(generator_word, w.size());
    w.u16(level.generator_sectors.size());
    w.u16(level.generator_hit_points);
    for (const auto s : level.generator_sectors) {
        w.u16(s);
    }
}

bool has_sector_routes(const Level& level) {
    return std::any_of(level.sectors.begin(), level.sectors.end(),
                       [](const Sector& s) { return !s.routes.empty(); });
}

// The table has one offset per sector and no count, so sectors without routes need an entry and an
// empty list too. Offsets count from the table's start: three sectors with 1, 2 and 1 routes give
// 6, 14 and 28.
void write_sector_routes(ByteWriter& w, const Level& level) {
    const std::size_t start = w.size();
    w.patch_u16(route_start_word, start);
    ByteWriter lists;
    const std::size_t table_size = 2 * level.sectors.size();
    for (const auto& s : level.sectors) {
        w.u16(table_size + lists.size());
        write_routes(lists, s.routes);
    }
    w.append(lists.take());
}

// Route table, connection states, enemies and zone code share their boundary words, so they
// are written back to back in this order.
void write_chained_tables(ByteWriter& w, const Level& level) {
    // The end of the enemy table is patched when the zone code is written, so enemies without a
    // code would have no end.
    require(level.enemies.empty() || level.zone_access_code.has_value(),
            "enemies need a zone access code table after them");
    require(level.zone_code_list.empty() || level.zone_access_code.has_value(),
            "zone code list without a zone access code");
    const bool routes = has_sector_routes(level);
    if (routes) {
        write_sector_routes(w, level);
    }
    // Routes alone also bring in a state table, with count 0, because its start is what marks the
    // end of the routes.
    if (routes || !level.connection_states.empty()) {
        w.patch_u16(route_end_word, w.size());
        w.u16_array(level.connection_states);
    }
    if (!level.enemies.empty()) {
        w.patch_u16(states_end_word, w.size());
        w.u16(level.enemies.size());
        for (const auto& e : level.enemies) {
            for (const auto word : enemy_to_words(e)) {
                w.u16(word);
            }
        }
    }
    if (level.zone_access_code) {
        w.patch_u16(enemies_end_word, w.size());
        w.u16(*level.zone_access_code);
        w.u16_array(level.zone_code_list);
    }
}

// Nine header words and the sector count fill bytes 0 to 19, then come the sector slots,
// generators, chained tables and finally the sector blocks. The player start is not among the
// fields written.
std::vector<std::uint8_t> write_level(const Level& level, std::size_t largest_sectors) {
    ByteWriter w;
    for (const auto bank : {level.pal_bank, level.dalle_bank, level.objet_bank, level.mons_bank}) {
        w.u16(bank);
    }
    // Placeholders for the words at 8 to 16. Those of tables the level does not have remain 0.
    for (int i = 0; i < 5; ++i) {
        w.u16(0);
    }
    w.u16(level.sectors.size());
    const std::size_t sector_table = w.size();
    for (const auto& s : level.sectors) {
        w.u16(0); // data offset, patched below
        w.u16(s.origin_x);
        w.u16(s.origin_y);
    }
    write_bomb_coordinates(w, level, largest_sectors);
    write_generators(w, level);
    write_chained_tables(w, level);
    for (std::size_t i = 0; i < level.sectors.size(); ++i) {
        // Slots are 6 bytes long and begin with the data offset, so the one for sector 2 is at 20
        // + 12 = 32.
        w.patch_u16(sector_table + 6 * i, w.size());
        write_sector_block(w, level.sectors[i]);
    }
    // patch_u16 tests where blocks start, not where the last one ends, so the total length needs
    // its own test.
    require(w.size() <= 0xFFFF, "level larger than 65535 bytes");
    return w.take();
}

// Side of a square sample sector. The vertex and corner lists spell out 512 and its half, 256, and
// must change with it.
constexpr std::uint16_t sample_sector_size = 512;

std::vector<Polygon> sample_polygons() {
    // Four triangles around the centre vertex 4; neighbours share the edge (k + 1, 4).
    std::vector<Polygon> polygons(4);
    const Point16 corners[] = {{0, 0}, {512, 0}, {512, 512}, {0, 512}};
    for (std::uint16_t k = 0; k < 4; ++k) {
        // Adding 3 steps back by one without going below 0. For k = 0, next is 1 and prev is 3.
        const std::uint16_t next = (k + 1) % 4;
        const std::uint16_t prev = (k + 3) % 4;
        polygons[k].vertex_indices = {k, next, 4};
        polygons[k].attributes = k;
        // A route crosses the middle of the shared edge, in sector coordinates. From triangle 0 to
        // 1 that is halfway between (512, 0) and (256, 256), which is (384, 128). Triangle 1 gets
        // the same point for its way back.
        const Point16 to_next{static_cast<std::uint16_t>((corners[next].x + 256) / 2),
                              static_cast<std::uint16_t>((corners[next].y + 256) / 2)};
        const Point16 to_prev{static_cast<std::uint16_t>((corners[k].x + 256) / 2),
                              static_cast<std::uint16_t>((corners[k].y + 256) / 2)};
        polygons[k].routes = {{next, to_next.x, to_next.y}, {prev, to_prev.x, to_prev.y}};
    }
    return polygons;
}

// Sector i of a row of `count`; the door between sectors i and i + 1 uses connection i.
Sector sample_sector(std::uint16_t i, std::uint16_t count) {
    Sector s;
    s.origin_x = static_cast<std::uint16_t>(i * sample_sector_size);
    s.origin_y = 1024;
    s.vertices = {{0, 0}, {512, 0}, {512, 512}, {0, 512}, {256, 256}};
    const auto door_type = static_cast<std::uint16_t>(door_wall_type_first + i % 3);
    const auto texture = static_cast<std::uint16_t>(i % 10);
    // Sector routes use level coordinates, unlike the polygon routes. Sectors 1 and 2 both name
    // (1024, 1280), the middle of the door between them.
    const auto crossing_y = static_cast<std::uint16_t>(s.origin_y + 256);
    if (i + 1 < count) {
        s.walls.push_back({1, 2, door_type, i});
        s.neighbors.push_back(static_cast<std::uint16_t>(i + 1));
        s.routes.push_back({static_cast<std::uint16_t>(i + 1),
                            static_cast<std::uint16_t>(s.origin_x + 512), crossing_y});
    }
    if (i > 0) {
        // The way back uses connection i - 1, the one the previous sector gave its door, so both
        // sides share one state.
        s.walls.push_back({3, 0, door_type, static_cast<std::uint16_t>(i - 1)});
        s.neighbors.push_back(static_cast<std::uint16_t>(i - 1));
        s.routes.push_back({static_cast<std::uint16_t>(i - 1), s.origin_x, crossing_y});
    }
    // The ends of the row have no neighbour, so a plain wall closes them. A row of one sector gets
    // both.
    if (i + 1 == count) {
        s.walls.push_back({1, 2, texture, 0});
    }
    if (i == 0) {
        s.walls.push_back({3, 0, texture, 0});
    }
    s.walls.push_back({0, 1, texture, 0});
    s.walls.push_back({2, 3, texture, 0});
    const auto solid = static_cast<std::uint16_t>(i % 5 == 0 ? 0x1000 : 0);
    s.entities.push_back({4, static_cast<std::uint16_t>(solid | i % 7), i, 0});
    s.polygons = sample_polygons();
    return s;
}

// Start and target lie in the middle column of a sample sector, 100 units apart.
EnemyRecord sample_enemy(std::uint16_t sector) {
    EnemyRecord e;
    e.hit_points = 100;
    e.sector = sector;
    e.x = 256;
    e.y = 200;
    e.polygon = enemy_polygon_unknown;
    e.direction = 180;
    e.target_x = 256;
    e.target_y = 300;
    return e;
}

// The bank numbers cycle at different lengths to vary the combinations: index 27 gets palette 4,
// wall bank 3, object bank 1 and monster bank 1.
Level sample_level(std::uint32_t index, std::uint16_t sector_count, std::uint16_t largest) {
    Level level;
    level.index = index;
    level.pal_bank = static_cast<std::uint16_t>(1 + index % 4);
    level.dalle_bank = static_cast<std::uint16_t>(1 + index % 5);
    level.objet_bank = static_cast<std::uint16_t>(1 + index % 3);
    level.mons_bank = static_cast<std::uint16_t>(1 + index % 9);
    if (index == 0) {
        level.player_start = level1_player_start;
    }
    for (std::uint16_t i = 0; i < sector_count; ++i) {
        level.sectors.push_back(sample_sector(i, sector_count));
        // One state is stored per sector, one more than the row has doors. Connections 4, 9, 14
        // and so on are locked.
        level.connection_states.push_back(i % 5 == 4 ? connection_locked_bit : 0);
        if (i % 4 == 0) {
            level.enemies.push_back(sample_enemy(i));
        }
    }
    // Adds an unused enemy slot, so the list has an entry even without sectors. That makes the
    // zone access code below necessary.
    EnemyRecord slot = sample_enemy(0);
    slot.hit_points = enemy_empty_slot;
    slot.activation = 4;
    level.enemies.push_back(slot);
    level.zone_access_code = static_cast<std::uint16_t>(1000 + index);
    level.zone_code_list = {static_cast<std::uint16_t>(index), 7};
    // Skipped for a level without sectors, where sector_count - 1 names no sector and
    // write_generators would refuse the hit points.
    if (sector_count > 0) {
        level.generator_hit_points = 80;
        level.generator_sectors = {static_cast<std::uint16_t>(sector_count - 1)};
    }
    // Fills the free slots exactly. One coordinate more would make write_bomb_coordinates throw.
    for (std::uint16_t j = sector_count; j < largest; ++j) {
        level.bomb_coordinates.push_back({static_cast<std::uint16_t>(100 * j), 200});
    }
    return level;
}

// Without sectors or optional tables a level is just 20 bytes, so these thirty make a file of 126
// + 600 = 726 bytes.
std::vector<Level> minimal_levels() {
    std::vector<Level> levels(30);
    for (std::uint32_t i = 0; i < 30; ++i) {
        levels[i].index = i;
        levels[i].pal_bank = 1;
        levels[i].dalle_bank = 1;
        levels[i].objet_bank = 1;
        levels[i].mons_bank = 1;
    }
    levels[0].player_start = level1_player_start;
    return levels;
}

// The game's own level 28 lists vertex 19 of 17 in sector 14, polygon 3.
std::vector<Level> levels_with_known_defect() {
    auto levels = minimal_levels();
    levels[27] = sample_level(27, 15, 15);
    auto& sector = levels[27].sectors[14];
    // A sample sector has 5 vertices and is padded to 17, which makes 16 the highest valid index
    // and leaves 19 outside.
    while (sector.vertices.size() < 17) {
        sector.vertices.push_back({10, 10});
    }
    sector.polygons[3].vertex_indices = {0, 1, 2, 19};
    return levels;
}

} // namespace

std::vector<std::uint8_t> write_game_lab(const std::vector<Level>& levels) {
    require(levels.size() == 30, "GAME.LAB holds exactly 30 levels");
    std::size_t largest_sectors = 0;
    for (const auto& level : levels) {
        largest_sectors = std::max(largest_sectors, level.sectors.size());
    }
    ByteWriter file;
    file.u16(levels.size());
    std::vector<std::vector<std::uint8_t>> records;
    // The levels begin after the count word and 31 offsets, at byte 126.
    std::uint32_t offset = 2 + 4 * 31;
    for (const auto& level : levels) {
        records.push_back(write_level(level, largest_sectors));
        file.u32(offset);
        offset += static_cast<std::uint32_t>(records.back().size());
    }
    // The extra offset is the end of the last level, so a level's length is the next offset minus
    // its own.
    file.u32(offset);
    for (const auto& record : records) {
        file.append(record);
    }
    return file.take();
}

void write_game_lab_file(const std::filesystem::path& path, const std::vector<Level>& levels) {
    // The image is complete before the file is touched, so levels that cannot be written leave no
    // file behind.
    const auto bytes = write_game_lab(levels);
    save_bytes(path, bytes);
}

std::vector<Level> sample_levels(std::size_t sectors_per_level) {
    // Keeps positions along the row within 16 bits. 65535 / 512 - 1 is 126, so up to 124 is
    // accepted, and the right edge of the last sector is then at 125 * 512 + 512 = 64512.
    require(sectors_per_level + 2 <= 0xFFFF / sample_sector_size - 1, "too many sample sectors");
    // i % 3 below adds up to two sectors, so this is the longest row and the slot count the bomb
    // coordinates are made for.
    const auto largest = static_cast<std::uint16_t>(sectors_per_level + 2);
    std::vector<Level> levels;
    for (std::uint32_t i = 0; i < 30; ++i) {
        levels.push_back(
            sample_level(i, static_cast<std::uint16_t>(sectors_per_level + i % 3), largest));
    }
    return levels;
}

std::vector<std::vector<std::uint8_t>> level_fuzz_seeds() {
    // Covers empty levels, full ones with 2 to 4 sectors, and one with a vertex index out of
    // range.
    return {write_game_lab(minimal_levels()), write_game_lab(sample_levels(2)),
            write_game_lab(levels_with_known_defect())};
}

} // namespace korvalen::synth
