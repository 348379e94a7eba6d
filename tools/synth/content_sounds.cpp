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

enum class Wave { Sine, Square, Saw, Noise };

// One layer of an effect: a tone gliding from f0 to f1 Hz (or noise through a one-pole low-pass
// of coefficient `tone_or_filter`), starting at `start`, under an attack-decay envelope.
struct Layer {
    double start = 0;
    double seconds = 0.1;
    Wave wave = Wave::Sine;
    double f0 = 440;
    double f1 = 440;
    double level = 1;
    double attack = 0.002;
    double decay = 1;   // envelope power: larger fades faster, 0 holds
    double vibrato = 0; // Hz of a 4 % pitch wobble, or of a tremolo on noise
    double filter = 1;  // noise only: 1 white .. small dull
};

struct Effect {
    const char* name;
    std::uint8_t volume;
    std::vector<Layer> layers;
};

double wave_value(Wave wave, double phase) {
    const double cycle = phase / two_pi - std::floor(phase / two_pi);
    switch (wave) {
    case Wave::Square:
        return cycle < 0.5 ? 0.8 : -0.8;
    case Wave::Saw:
        return 2 * cycle - 1;
    default:
        return std::sin(phase);
    }
}

void add_layer(std::vector<double>& out, const Layer& layer, SplitMix64& rng) {
    const auto first = static_cast<std::size_t>(layer.start * rate);
    const auto count = static_cast<std::size_t>(layer.seconds * rate);
    double phase = 0;
    double lowpass = 0;
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double u = static_cast<double>(i) / static_cast<double>(count);
        double env = std::min(1.0, t / layer.attack) * std::pow(1.0 - u, layer.decay);
        double value = 0;
        if (layer.wave == Wave::Noise) {
            const double white = static_cast<double>(rng.range(-1000, 1000)) / 1000.0;
            lowpass += layer.filter * (white - lowpass);
            value = lowpass / std::sqrt(layer.filter);
            if (layer.vibrato > 0) {
                env *= 0.5 + 0.5 * std::sin(two_pi * layer.vibrato * t);
            }
        } else {
            // Exponential glide: falls and rises sound even at every pitch.
            double f = layer.f0 * std::pow(layer.f1 / layer.f0, u);
            f *= 1 + 0.04 * std::sin(two_pi * layer.vibrato * t);
            phase += two_pi * f / rate;
            value = wave_value(layer.wave, phase);
        }
        out[first + i] += layer.level * env * value;
    }
}

DssRecord effect_record(const Effect& effect, std::uint64_t seed) {
    double seconds = 0;
    for (const Layer& layer : effect.layers) {
        seconds = std::max(seconds, layer.start + layer.seconds);
    }
    std::vector<double> mix(static_cast<std::size_t>(seconds * rate) + 1, 0.0);
    SplitMix64 rng(seed);
    for (const Layer& layer : effect.layers) {
        add_layer(mix, layer, rng);
    }
    // Loud layers add up past full scale: bring the peak down rather than clip it.
    double peak = 0;
    for (const double s : mix) {
        peak = std::max(peak, std::abs(s));
    }
    const double scale = peak > 0.9 ? 0.9 / peak : 1.0;
    DssRecord r;
    r.name = effect.name;
    for (const double s : mix) {
        r.samples.push_back(dss_sample_byte(static_cast<float>(s * scale)));
    }
    return r;
}

// The alarm alternates two square tones of whole periods (5 and 8 samples) in 1200-sample halves:
// high, low, high, low, high. Its loop is halves 1..2 (low, high), so every wrap lands on a low
// half after a high one, at a zero phase, and the siren goes on without a click.
constexpr std::size_t alarm_half = 1200;

DssRecord alarm_record() {
    DssRecord r;
    r.name = "ALARM";
    for (std::size_t half = 0; half < 5; ++half) {
        const std::size_t period = half % 2 == 0 ? 5 : 8;
        for (std::size_t i = 0; i < alarm_half; ++i) {
            const double phase = two_pi * static_cast<double>(i % period) / period;
            const double fade_in = half == 0 ? std::min(1.0, static_cast<double>(i) / 100) : 1.0;
            const double tone = 0.6 * std::sin(phase) + 0.3 * (std::sin(phase) >= 0 ? 1 : -1);
            r.samples.push_back(dss_sample_byte(static_cast<float>(0.7 * fade_in * tone)));
        }
    }
    r.loop_flag = 1;
    r.loop_start = static_cast<std::uint32_t>(alarm_half);
    r.loop_end = static_cast<std::uint32_t>(3 * alarm_half);
    return r;
}

Layer crack(double start, double seconds, double filter) {
    return {start, seconds, Wave::Noise, 0, 0, 1.0, 0.001, 3.0, 0, filter};
}

Layer tone(double start, double seconds, Wave wave, double f0, double f1, double level,
           double decay) {
    return {start, seconds, wave, f0, f1, level, 0.002, decay, 0, 1};
}

Layer spare(double f) {
    return tone(0, 0.1, Wave::Sine, f, f, 0.5, 1.0);
}

// Each effect is built to be told apart by ear from the event that plays it.
std::vector<Effect> effects() {
    return {
        // 0: the trigger clicks on nothing.
        {"DRYFIRE",
         40,
         {crack(0, 0.012, 0.9), tone(0.018, 0.015, Wave::Square, 1600, 1200, 0.5, 2)}},
        // 1..6: six weapons, from a light crack to a deep boom and a rising plasma warble.
        {"PISTOL", 56, {crack(0, 0.14, 0.6), tone(0, 0.08, Wave::Square, 900, 160, 0.6, 2)}},
        {"RIFLE",
         58,
         {crack(0, 0.09, 1.0), tone(0, 0.06, Wave::Square, 1500, 400, 0.5, 2.5),
          crack(0.09, 0.12, 0.3)}},
        {"TRIPLE",
         58,
         {crack(0, 0.05, 0.8), tone(0, 0.05, Wave::Square, 1200, 500, 0.5, 2),
          crack(0.07, 0.05, 0.8), tone(0.07, 0.05, Wave::Square, 1150, 480, 0.5, 2),
          crack(0.14, 0.05, 0.8), tone(0.14, 0.05, Wave::Square, 1100, 460, 0.5, 2)}},
        {"BLASTER", 56, {tone(0, 0.22, Wave::Saw, 1900, 180, 0.9, 1.2), crack(0, 0.03, 0.7)}},
        {"CANNON",
         64,
         {crack(0, 0.55, 0.12), tone(0, 0.45, Wave::Sine, 130, 35, 1.0, 1.2), crack(0, 0.04, 1.0)}},
        {"PLASMA",
         56,
         {{0, 0.32, Wave::Square, 280, 1500, 0.7, 0.01, 1.0, 25, 1}, crack(0, 0.3, 0.5)}},
        // 7: a boot on a metal floor.
        {"STEP", 36, {crack(0, 0.05, 0.25), tone(0, 0.05, Wave::Sine, 95, 60, 0.7, 2)}},
        {"SPARE8", 30, {spare(600)}},
        // 9, 10: the player grunts when hit; two voices.
        {"HURT1",
         56,
         {{0, 0.22, Wave::Saw, 190, 120, 0.8, 0.015, 1.2, 6, 1},
          {0, 0.22, Wave::Noise, 0, 0, 0.3, 0.015, 1.5, 0, 0.3}}},
        {"HURT2",
         56,
         {{0, 0.09, Wave::Saw, 260, 210, 0.8, 0.01, 0.5, 0, 1},
          {0.1, 0.14, Wave::Saw, 230, 140, 0.8, 0.01, 1.5, 8, 1},
          {0, 0.24, Wave::Noise, 0, 0, 0.25, 0.01, 1.5, 0, 0.4}}},
        // 11: an interface blips open; 12: a switch clicks, pressed then released.
        {"PANEL",
         44,
         {tone(0, 0.04, Wave::Sine, 1000, 1000, 0.8, 0.3),
          tone(0.045, 0.05, Wave::Sine, 1500, 1500, 0.8, 1)}},
        {"CLICK",
         56,
         {crack(0.004, 0.01, 0.9), tone(0.004, 0.025, Wave::Sine, 1800, 900, 0.8, 2.5),
          crack(0.02, 0.008, 0.6)}},
        {"SPARE13", 30, {spare(800)}},
        // 14: the alarm, written on its own below.
        {"ALARM", 40, {}},
        {"SPARE15", 30, {spare(400)}},
        // 16: a shot lands wetly in flesh; 17: an enemy's dying howl.
        {"SPLAT",
         56,
         {crack(0, 0.14, 0.2),
          tone(0, 0.1, Wave::Sine, 220, 55, 0.8, 1.5),
          {0.02, 0.1, Wave::Noise, 0, 0, 0.5, 0.005, 1.5, 40, 0.15}}},
        {"DEATH",
         60,
         {{0, 0.65, Wave::Saw, 260, 45, 0.8, 0.02, 1.0, 9, 1},
          {0, 0.65, Wave::Noise, 0, 0, 0.35, 0.02, 1.0, 0, 0.3}}},
        // 18: a card reader chirps as it scans; 19: accepted with a rising two-bell chime.
        {"READER",
         44,
         {tone(0, 0.03, Wave::Square, 1400, 1800, 0.6, 0.3),
          tone(0.06, 0.03, Wave::Square, 1400, 1800, 0.6, 0.3),
          tone(0.12, 0.03, Wave::Square, 1400, 1800, 0.6, 0.3),
          tone(0.18, 0.03, Wave::Square, 1400, 1800, 0.6, 0.3),
          {0, 0.24, Wave::Sine, 180, 180, 0.3, 0.01, 0, 0, 1}}},
        {"ACCEPT",
         50,
         {tone(0, 0.3, Wave::Sine, 880, 880, 0.8, 2),
          tone(0.12, 0.4, Wave::Sine, 1320, 1320, 0.8, 2)}},
        {"SPARE20", 30, {spare(300)}},
        {"SPARE21", 30, {spare(350)}},
        {"SPARE22", 30, {spare(450)}},
        {"SPARE23", 30, {spare(550)}},
        {"SPARE24", 30, {spare(650)}},
        // 25: the player is killed with a falling cry; 26: gasps for air in pulses.
        {"KILLED",
         64,
         {{0, 0.9, Wave::Saw, 520, 110, 0.8, 0.01, 0.8, 7, 1},
          {0, 0.3, Wave::Noise, 0, 0, 0.6, 0.001, 2, 0, 0.5}}},
        {"CHOKE",
         60,
         {{0, 1.0, Wave::Noise, 0, 0, 0.8, 0.05, 0.6, 4, 0.35},
          {0, 1.0, Wave::Saw, 150, 90, 0.3, 0.05, 0.8, 4, 1}}},
        // 27: a heavy door slides with a rumble and ends in a thud.
        {"DOOR",
         50,
         {{0, 0.7, Wave::Noise, 0, 0, 0.9, 0.08, 0.2, 0, 0.08},
          {0, 0.7, Wave::Saw, 70, 85, 0.25, 0.08, 0.2, 3, 1},
          crack(0.66, 0.08, 0.2),
          tone(0.66, 0.08, Wave::Sine, 110, 50, 0.7, 1.5)}},
        // 28: a page turns, a papery swish that flutters and lands with a soft flap;
        // 29: the countdown beeps long and flat.
        {"PAGE",
         56,
         {{0, 0.16, Wave::Noise, 0, 0, 0.9, 0.06, 1.4, 32, 0.55}, crack(0.13, 0.04, 0.25)}},
        {"COUNT", 50, {{0, 0.15, Wave::Sine, 1000, 1000, 0.9, 0.002, 0.1, 0, 1}}},
    };
}

} // namespace

std::vector<DssBankEntry> effect_bank() {
    const std::vector<Effect> table = effects();
    std::vector<DssBankEntry> entries;
    for (std::size_t i = 0; i < table.size(); ++i) {
        DssBankEntry e;
        e.volume = table[i].volume;
        e.record = i == 14 ? alarm_record() : effect_record(table[i], 0xE0 + i);
        entries.push_back(std::move(e));
    }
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
