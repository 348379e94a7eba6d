#include "synth/content_sounds.hpp"

#include "synth/content_random.hpp"

#include <algorithm>
#include <cmath>

namespace korvalen::synth {
namespace {

constexpr double rate = 5000.0;
constexpr double two_pi = 6.283185307179586;

// One synthesised voice: a tone gliding from f0 to f1 Hz, mixed with noise, under an
// attack-decay envelope.
struct Voice {
    double seconds = 0.2;
    double f0 = 440;
    double f1 = 440;
    double noise = 0;  // 0..1
    double square = 0; // 0 sine .. 1 square
    double attack = 0.005;
    double decay = 1.0; // envelope power: larger fades faster
    double tremolo = 0; // Hz
};

std::vector<std::uint8_t> render(const Voice& v, std::uint64_t seed) {
    const auto n = static_cast<std::size_t>(v.seconds * rate);
    std::vector<std::uint8_t> out(std::max<std::size_t>(n, 1));
    SplitMix64 rng(seed);
    double phase = 0;
    double lowpass = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double u = static_cast<double>(i) / static_cast<double>(out.size());
        const double f = v.f0 + (v.f1 - v.f0) * u;
        phase += two_pi * f / rate;
        const double sine = std::sin(phase);
        const double tone = (1 - v.square) * sine + v.square * (sine >= 0 ? 1.0 : -1.0);
        const double white = static_cast<double>(rng.range(-1000, 1000)) / 1000.0;
        lowpass += 0.35 * (white - lowpass);
        double env = std::min(1.0, t / v.attack) * std::pow(1.0 - u, v.decay);
        if (v.tremolo > 0) {
            env *= 0.6 + 0.4 * std::sin(two_pi * v.tremolo * t);
        }
        const double s = env * ((1 - v.noise) * tone + v.noise * lowpass * 1.6) * 0.8;
        out[i] = dss_sample_byte(static_cast<float>(std::clamp(s, -1.0, 1.0)));
    }
    return out;
}

DssRecord record(const std::string& name, const Voice& v, std::uint64_t seed) {
    DssRecord r;
    r.name = name;
    r.samples = render(v, seed);
    return r;
}

struct Effect {
    const char* name;
    Voice voice;
    std::uint8_t volume;
};

// clang-format off
const Effect effects[30] = {
    {"DRYFIRE", {0.08, 900, 600, 0.3, 1.0, 0.002, 2.0, 0}, 40},
    {"PISTOL", {0.18, 700, 120, 0.6, 0.5, 0.002, 2.5, 0}, 60},
    {"RIFLE", {0.12, 900, 200, 0.5, 0.7, 0.002, 2.5, 0}, 60},
    {"TRIPLE", {0.15, 1200, 300, 0.4, 0.8, 0.002, 2.0, 0}, 60},
    {"BLASTER", {0.22, 500, 1500, 0.2, 0.3, 0.002, 1.5, 0}, 60},
    {"CANNON", {0.40, 220, 40, 0.8, 0.5, 0.004, 1.5, 0}, 64},
    {"PLASMA", {0.25, 300, 1800, 0.1, 0.2, 0.002, 1.2, 30}, 60},
    {"STEP", {0.06, 120, 80, 0.7, 0.0, 0.002, 2.0, 0}, 36},
    {"SPARE8", {0.10, 600, 600, 0.0, 0.0, 0.005, 1.0, 0}, 30},
    {"HURT1", {0.20, 300, 150, 0.4, 0.6, 0.003, 1.5, 0}, 56},
    {"HURT2", {0.20, 260, 120, 0.5, 0.6, 0.003, 1.5, 0}, 56},
    {"PANEL", {0.15, 500, 900, 0.0, 0.5, 0.005, 1.0, 0}, 48},
    {"CONFIRM", {0.10, 1200, 1200, 0.0, 0.6, 0.003, 1.2, 0}, 44},
    {"SPARE13", {0.10, 800, 400, 0.0, 0.0, 0.005, 1.0, 0}, 30},
    {"SURGE", {0.60, 60, 60, 0.3, 0.8, 0.010, 0.0, 8}, 40},
    {"SPARE15", {0.10, 400, 800, 0.0, 0.0, 0.005, 1.0, 0}, 30},
    {"SPLAT", {0.15, 200, 60, 0.8, 0.0, 0.002, 2.0, 0}, 56},
    {"DEATH", {0.50, 400, 60, 0.5, 0.4, 0.005, 1.2, 12}, 60},
    {"READER", {0.30, 1500, 1500, 0.0, 1.0, 0.005, 0.5, 20}, 44},
    {"ACCEPT", {0.25, 800, 1600, 0.0, 0.3, 0.005, 0.8, 0}, 50},
    {"SPARE20", {0.10, 300, 300, 0.0, 0.0, 0.005, 1.0, 0}, 30},
    {"SPARE21", {0.10, 350, 350, 0.0, 0.0, 0.005, 1.0, 0}, 30},
    {"SPARE22", {0.10, 450, 450, 0.0, 0.0, 0.005, 1.0, 0}, 30},
    {"SPARE23", {0.10, 550, 550, 0.0, 0.0, 0.005, 1.0, 0}, 30},
    {"SPARE24", {0.10, 650, 650, 0.0, 0.0, 0.005, 1.0, 0}, 30},
    {"KILLED", {0.90, 300, 50, 0.4, 0.5, 0.005, 0.8, 6}, 64},
    {"CHOKE", {0.90, 200, 100, 0.7, 0.2, 0.005, 0.5, 4}, 60},
    {"DOOR", {0.70, 90, 140, 0.6, 0.3, 0.050, 0.7, 0}, 50},
    {"KEY", {0.05, 1800, 1800, 0.0, 1.0, 0.001, 1.5, 0}, 40},
    {"COUNT", {0.12, 1000, 1000, 0.0, 1.0, 0.002, 0.5, 0}, 50},
};
// clang-format on

} // namespace

std::vector<DssBankEntry> effect_bank() {
    std::vector<DssBankEntry> entries;
    for (std::size_t i = 0; i < 30; ++i) {
        DssBankEntry e;
        e.volume = effects[i].volume;
        e.record = record(effects[i].name, effects[i].voice, 0xE0 + i);
        entries.push_back(std::move(e));
    }
    // The surge hum loops over its steady middle.
    DssRecord& hum = entries[14].record;
    hum.loop_flag = 1;
    hum.loop_start = static_cast<std::uint32_t>(hum.samples.size() / 4);
    hum.loop_end = static_cast<std::uint32_t>(hum.samples.size() * 3 / 4);
    return entries;
}

std::vector<std::pair<std::string, DssRecord>> cinematic_sounds() {
    const struct {
        const char* file;
        Voice voice;
    } sounds[] = {
        {"BARGE2.DSS", {1.5, 70, 90, 0.5, 0.4, 0.2, 0.4, 3}},
        {"CABINE.DSS", {1.2, 110, 110, 0.2, 0.6, 0.1, 0.3, 2}},
        {"RADAR.DSS", {0.6, 1400, 1400, 0.0, 0.0, 0.005, 3.0, 0}},
        {"LABO.DSS", {1.5, 300, 320, 0.1, 0.3, 0.2, 0.5, 5}},
        {"ALARME1.DSS", {1.2, 600, 900, 0.0, 1.0, 0.01, 0.2, 4}},
        {"ALARME4.DSS", {1.2, 900, 500, 0.0, 1.0, 0.01, 0.2, 3}},
        {"TOUCHE.DSS", {0.08, 1600, 1600, 0.0, 1.0, 0.001, 1.5, 0}},
        {"OXYGENE.DSS", {1.0, 200, 200, 0.9, 0.0, 0.1, 0.5, 2}},
        {"EXPLO.DSS", {1.6, 120, 30, 0.9, 0.3, 0.005, 1.0, 0}},
        {"MONSTRE.DSS", {1.4, 90, 60, 0.4, 0.6, 0.05, 0.6, 7}},
        {"VENT.DSS", {1.5, 100, 100, 1.0, 0.0, 0.3, 0.2, 1}},
        {"ALARME3.DSS", {1.2, 700, 700, 0.0, 1.0, 0.01, 0.2, 6}},
        {"DEPART.DSS", {1.8, 60, 300, 0.6, 0.4, 0.2, 0.6, 0}},
        {"BARGE1.DSS", {1.5, 80, 60, 0.5, 0.4, 0.2, 0.4, 2}},
    };
    std::vector<std::pair<std::string, DssRecord>> out;
    std::uint64_t seed = 0x50D;
    for (const auto& s : sounds) {
        std::string name(s.file);
        out.emplace_back(name, record(name.substr(0, name.find('.')), s.voice, ++seed));
    }
    return out;
}

} // namespace korvalen::synth
