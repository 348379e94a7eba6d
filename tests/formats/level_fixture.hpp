#pragma once

#include "formats/level.hpp"
#include "formats/level_file.hpp"
#include "synth/level_writer.hpp"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace korvalen::test {

// A written GAME.LAB with one level singled out for patching; positions of the level are
// relative to its start, as the file's own offsets are.
struct LabImage {
    std::vector<std::uint8_t> bytes;
    std::size_t index = 0;

    LabImage(std::vector<std::uint8_t> written, std::size_t level_index)
        : bytes(std::move(written)), index(level_index) {}

    std::uint32_t offset_entry(std::size_t i) const {
        const std::size_t at = 2 + 4 * i;
        return static_cast<std::uint32_t>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                                          (bytes[at + 3] << 24));
    }
    void set_offset_entry(std::size_t i, std::uint32_t value) {
        for (std::size_t b = 0; b < 4; ++b) {
            bytes[2 + 4 * i + b] = static_cast<std::uint8_t>(value >> (8 * b));
        }
    }
    std::size_t base() const { return offset_entry(index); }
    std::size_t length() const { return offset_entry(index + 1) - offset_entry(index); }

    std::uint16_t word(std::size_t rel) const {
        const std::size_t at = base() + rel;
        return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
    }
    void set_word(std::size_t rel, std::size_t value) {
        bytes[base() + rel] = static_cast<std::uint8_t>(value);
        bytes[base() + rel + 1] = static_cast<std::uint8_t>(value >> 8);
    }

    std::size_t sector_count() const { return word(18); }
    std::size_t sector_table_end() const { return 20 + 6 * sector_count(); }
    std::size_t sector_offset(std::size_t s) const { return word(20 + 6 * s); }

    // Position of the polygon count of sector s, found by walking its counts.
    std::size_t polygon_table(std::size_t s) const {
        std::size_t at = sector_offset(s);
        at += 2 + 2 * word(at); // neighbours
        at += 2 + 4 * word(at); // vertices
        at += 2 + 8 * word(at); // walls
        at += 2 + 8 * word(at); // entities
        return at;
    }
    std::size_t polygon_block(std::size_t s, std::size_t p) const {
        const std::size_t table = polygon_table(s);
        return table + word(table + 2 + 2 * p);
    }

    LevelFile parse(bool headers_only = false) const {
        return parse_level(bytes, index, headers_only);
    }
};

// The message of the runtime error that parsing level `index` throws, or "" when it parses.
inline std::string parse_error(const std::vector<std::uint8_t>& bytes, std::size_t index,
                               bool headers_only = false) {
    try {
        parse_level(bytes, index, headers_only);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// Thirty levels of a few sectors each with every table filled (level i: 2 + i % 3 sectors).
inline std::vector<Level> small_levels() {
    return synth::sample_levels(2);
}

} // namespace korvalen::test
