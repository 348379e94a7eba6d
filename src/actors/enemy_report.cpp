/*
 * Formats enemy state as text: start-up messages, a replay dump and the report of a failed load.
 * Each function builds and returns its strings without writing them anywhere or changing the
 * system it reads, so the caller picks the stream and the moment.
 */
#include "actors/enemy_report.hpp"

#include <cstdio>

namespace korvalen {
namespace {

// Seventeen significant digits let any double be read back unchanged, so dumps differ even when
// values differ in the last bit; 0.1 gives 0.10000000000000001. The longest result has about 24
// characters, well within the buffer.
std::string exact(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string flag(bool value) {
    return value ? "1" : "0";
}

} // namespace

std::string enemy_summary_line(const EnemySystem& bank) {
    return "MONS1: " + std::to_string(bank.enemies.size()) + " original enemies.\n";
}

std::string enemy_load_log_line(const EnemySystem& bank) {
    return "MONS load: bank=" + std::to_string(bank.bank) +
           " records=" + std::to_string(bank.enemies.size()) +
           " images=" + std::to_string(bank.sprites.size()) +
           " instances=" + std::to_string(bank.scene.size());
}

std::string enemy_effects_dump(const EnemySystem& system) {
    const DeathEffect& d = system.death_effect;
    std::string text = "death_effect active=" + flag(d.active) +
                       " count=" + std::to_string(d.count) + " near=" + flag(d.near) + '/' +
                       std::to_string(d.near_count) + " bank=" + std::to_string(d.bank) +
                       " x=" + exact(d.x) + " y=" + exact(d.y) + " z=" + exact(d.z) +
                       " angle=" + exact(d.angle) + " scale=" + exact(d.scale) +
                       " fragments=" + flag(d.with_fragments) +
                       " sprites=" + std::to_string(d.sprites.size()) + '\n';
    for (const DeathFragment& f : d.fragments) {
        text += "fragment " + std::to_string(f.image) + ' ' + exact(f.x) + ' ' + exact(f.y) + ' ' +
                exact(f.z) + '\n';
    }
    // The count comes first, so an empty list still gives a line, "generators 0:". One standing
    // generator in sector 5 at vertex 3 gives "generators 1: 5@3/standing".
    text += "generators " + std::to_string(system.generators.size()) + ':';
    for (const GeneratorSite& g : system.generators) {
        text += ' ' + std::to_string(g.sector) + '@' + std::to_string(g.point) +
                (g.destroyed ? "/destroyed" : "/standing");
    }
    return text + '\n';
}

// The initialisers follow the field order of the struct. All four are strings, so a swapped pair
// would still compile.
EnemyLoadFailure enemy_load_failure(const std::string& message) {
    return {"Enemies unavailable: " + message + "\n", "MONS load failed: " + message,
            "Korvalen RE: enemies unavailable", "Enemy resources could not be loaded:\n" + message};
}

} // namespace korvalen
