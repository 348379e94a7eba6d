#pragma once

// Object banks and levels for the object tests: a bank of images written as OBJET<bank>.SPR and
// a level of two sectors whose entities become the instances.

#include "formats/level.hpp"
#include "formats/spr.hpp"
#include "synth/spr_writer.hpp"

#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace korvalen::render_test {

inline void write_bank(const std::filesystem::path& dir, int bank,
                       const std::vector<SprImage>& images) {
    synth::save_spr(dir / ("OBJET" + std::to_string(bank) + ".SPR"), images);
}

// Sector 0 at (1000, 2000) with two vertices; sector 1 at (0, 0) with one.
inline Level object_level(int bank, std::vector<Entity> first, std::vector<Entity> second = {}) {
    Level level;
    level.pal_bank = 1;
    level.objet_bank = static_cast<std::uint16_t>(bank);
    Sector a;
    a.origin_x = 1000;
    a.origin_y = 2000;
    a.vertices = {{10, 20}, {30, 40}};
    a.entities = std::move(first);
    Sector b;
    b.vertices = {{5, 6}};
    b.entities = std::move(second);
    level.sectors = {a, b};
    return level;
}

// The message of what `f` throws, or "(no error)".
inline std::string error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace korvalen::render_test
