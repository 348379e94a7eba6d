/*
 * Works out the credits' sound, brightness, title glitches, glyph numbers and end conditions
 * without drawing anything. The soundtrack fills one buffer in a fixed order: the drone writes the
 * samples, the impacts and then the swell are added on top, and a clamp limits the finished sum.
 * Flicker and glitch keep no state and follow from the time passed in, so the same instant gives
 * the same values however the frames fall.
 */
#include "cinematics/credits_timeline.hpp"

#include "cinematics/cinematic_input.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace korvalen {
namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;
constexpr double sample_seconds = 1.0 / credits_sample_rate;
// Cuts the third hit a little short: it starts at 4512 and has 6241 samples, so it would end at
// 10753. By 10560 it is about 95% through its closing fade.
constexpr std::size_t impact_samples = 10560; // 0.44 s
constexpr std::size_t swell_first_sample = 558000;
// The swell runs from 23.25 s to 26.1 s. add_swell does not test the buffer's end, so first sample
// plus length must stay within credits_sample_count.
constexpr std::size_t swell_samples = 68400;

// One hit of an impact, `a` seconds into it.
double hit(double a, double d) {
    if (a < 0.0 || a > 0.26) {
        return 0.0;
    }
    const double g = 680.0 + 130.0 * d;
    // The phase is the integral of a sliding pitch, which lets the tone glide without jumps: at d
    // = 0 it falls from 1450 Hz towards g = 680 Hz, at d = 1 from 1660 Hz towards 810 Hz.
    const double phase =
        two_pi * ((1.0 - std::exp(-29.0 * a)) * (1450.0 + 210.0 * d - g) / 29.0 + g * a);
    const double tone = 0.09 * (std::sin(0.14 * std::sin(two_pi * 30.0 * a) + phase) +
                                0.2 * std::sin(2.03 * phase + 0.3)) +
                        0.0032 * std::sin(two_pi * 3100.0 * a) * std::exp(-85.0 * a);
    // A 3 ms attack starts the hit from zero, and the fade between 0.2 s and 0.26 s returns it to
    // zero where the cut-off above takes over.
    return std::exp(-(16.0 + 2.0 * d) * a) * std::min(1.0, a / 0.003) *
           (1.0 - smoothstep((a - 0.2) / 0.06)) * tone;
}

// The three hits of an impact are one shape at whole-sample delays, so the shape is computed
// once per impact.
constexpr std::size_t echo_delay = 2280;   // 0.095 s
constexpr std::size_t second_delay = 4512; // 0.188 s
constexpr std::size_t hit_samples = 6241;  // 0.26 s and its last sample

void add_impact(std::vector<float>& samples, const CreditsImpact& impact) {
    const double d = impact.intensity;
    std::vector<double> shape(hit_samples);
    for (std::size_t j = 0; j < hit_samples; ++j) {
        shape[j] = hit(static_cast<double>(j) * sample_seconds, d);
    }
    // The i >= delay test comes first because the subtraction is unsigned and would wrap for an
    // echo that has not begun.
    const auto at = [&shape](std::size_t i, std::size_t delay) {
        return i >= delay && i - delay < hit_samples ? shape[i - delay] : 0.0;
    };
    const auto first = static_cast<std::size_t>(std::floor(impact.start * credits_sample_rate));
    for (std::size_t i = 0; i < impact_samples && first + i < samples.size(); ++i) {
        const double value =
            (0.28 * at(i, echo_delay) + at(i, 0) + 0.12 * at(i, second_delay)) * (1.0 + 0.14 * d);
        samples[first + i] += static_cast<float>(value);
    }
}

// High-passed noise: the generator's raw value less its one-pole low-pass.
class SwellNoise {
public:
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        const double raw = static_cast<double>((state_ >> 8) & 0xFFFFu) / 32768.0 - 1.0;
        low_ += 0.13 * (raw - low_);
        return raw - low_;
    }

private:
    std::uint32_t state_ = 0xFA71FACEu;
    double low_ = 0.0;
};

void add_swell(std::vector<float>& samples) {
    SwellNoise noise;
    for (std::size_t i = 0; i < swell_samples; ++i) {
        const double c = static_cast<double>(i) * sample_seconds;
        const double k = std::min(1.0, c / 0.008);
        const double n = noise.next();
        // The bracket integrates a falling pitch, here from 175 Hz to 60 Hz; rise does the same
        // from 95 Hz to 39 Hz and dies away more slowly.
        const double fall =
            0.26 * std::sin(two_pi * (60.0 * c + (1.0 - std::exp(-18.0 * c)) * 115.0 / 18.0)) *
            std::exp(-5.1 * c) * k;
        const double rise =
            0.32 * std::sin(two_pi * (39.0 * c + (1.0 - std::exp(-4.4 * c)) * 56.0 / 4.4)) *
            std::exp(-1.3 * c) * k;
        const double chord =
            (0.12 * std::sin(0.45 * std::sin(two_pi * 9.0 * c) + two_pi * 181.0 * c) +
             0.13 * std::sin(two_pi * 259.0 * c) + 0.075 * std::sin(two_pi * 307.0 * c)) *
            std::exp(-2.0 * c) * k;
        const double hiss = 0.23 * n * std::exp(-19.0 * c) + 0.045 * n * std::exp(-2.4 * c);
        samples[swell_first_sample + i] += static_cast<float>(fall + rise + chord + hiss);
    }
}

bool in(int value, int low, int high) {
    return value >= low && value <= high;
}

} // namespace

// Ordered by start. Neighbours lie at least 0.78 s apart while an impact sounds for 0.44 s, so
// impacts do not overlap.
const std::array<CreditsImpact, 15> credits_impacts = {{
    {0.64, 1.11, 0.08},
    {2.42, 1.08, 0.13},
    {4.25, 1.05, 0.16},
    {6.02, 0.97, 0.21},
    {7.73, 0.98, 0.27},
    {9.15, 0.92, 0.33},
    {10.42, 0.88, 0.40},
    {11.66, 0.82, 0.49},
    {12.81, 0.77, 0.56},
    {13.89, 0.72, 0.65},
    {14.98, 0.72, 0.71},
    {16.63, 0.89, 0.84},
    {17.58, 0.78, 0.92},
    {18.46, 0.71, 0.98},
    {19.24, 0.66, 1.00},
}};

double smoothstep(double u) {
    u = std::clamp(u, 0.0, 1.0);
    return u * u * (3.0 - 2.0 * u);
}

// Keeps the low 32 bits and mixes them, so that close clock values give very different seeds. Each
// step can be undone, so different low words give different seeds; zero stays zero.
std::uint32_t credits_run_seed(std::uint64_t ticks_ns) {
    auto x = static_cast<std::uint32_t>(ticks_ns);
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

std::vector<float> credits_soundtrack() {
    std::vector<float> samples(credits_sample_count);
    // The drone's two tones turn by a fixed angle a sample, set exactly again every block so
    // that rounding cannot build up.
    constexpr std::size_t block = 1024;
    constexpr std::array<double, 2> hertz = {71.0, 53.0};
    constexpr std::array<double, 2> level = {0.003, 0.006};
    for (std::size_t start = 0; start < samples.size(); start += block) {
        std::array<double, 2> re{};
        std::array<double, 2> im{};
        std::array<double, 2> step_re{};
        std::array<double, 2> step_im{};
        for (std::size_t k = 0; k < 2; ++k) {
            const double phase = two_pi * hertz[k] * static_cast<double>(start) * sample_seconds;
            re[k] = std::cos(phase);
            im[k] = std::sin(phase);
            step_re[k] = std::cos(two_pi * hertz[k] * sample_seconds);
            step_im[k] = std::sin(two_pi * hertz[k] * sample_seconds);
        }
        const std::size_t end = std::min(start + block, samples.size());
        for (std::size_t i = start; i < end; ++i) {
            const double s = static_cast<double>(i) * sample_seconds;
            const double envelope = smoothstep(s / 0.6) * (1.0 - smoothstep((s - 28.3) / 1.1));
            // Assigns rather than adds, so the drone has to come before the impacts and the swell.
            // The fade-out from 28.3 s takes 1.1 s and reaches zero at 29.4 s, the end.
            samples[i] = static_cast<float>((level[0] * im[0] + level[1] * im[1]) * envelope);
            for (std::size_t k = 0; k < 2; ++k) {
                // One complex multiplication turns the tone by a sample; r is held back because
                // the next line still needs the old re.
                const double r = re[k] * step_re[k] - im[k] * step_im[k];
                im[k] = re[k] * step_im[k] + im[k] * step_re[k];
                re[k] = r;
            }
        }
    }
    for (const CreditsImpact& impact : credits_impacts) {
        add_impact(samples, impact);
    }
    add_swell(samples);
    for (float& sample : samples) {
        sample = std::clamp(sample, -credits_peak, credits_peak);
    }
    return samples;
}

// Time is cut into 26 steps a second, and four tests with different periods place the drop-outs.
// At t = 0.43 the step is 11, inside the first range, so shimmer is 0.06; otherwise it lies
// between 0.6 and 1.
double credits_flicker(double t) {
    const int a = static_cast<int>(std::floor(26.0 * t));
    const bool dropped =
        in(a % 53, 11, 14) || a % 37 == 17 || in(a % 67, 39, 42) || in(a % 89, 58, 61);
    const double shimmer = dropped ? 0.06 : 0.8 + 0.2 * std::sin(51.0 * t);
    return shimmer * (0.76 + 0.24 * smoothstep(t / 0.7));
}

TitleGlitch title_glitch(double t, double scale) {
    const int c = static_cast<int>(std::floor(36.0 * t));
    TitleGlitch glitch;
    // Each strong step below lies inside one of these ranges, so a strong glitch is active too and
    // gets offsets.
    glitch.active =
        in(c % 61, 8, 14) || in(c % 43, 23, 28) || in(c % 97, 63, 69) || in(c % 131, 49, 53);
    glitch.strong = c % 61 == 11 || c % 43 == 26 || c % 97 == 66 || c % 131 == 51;
    if (glitch.strong) {
        glitch.brightness = 0.05;
    } else if (glitch.active) {
        glitch.brightness = 0.46;
    }
    if (glitch.active) {
        // The remainders scatter the title without a random source, up to 15 * 0.52 = 7.8 units
        // sideways at scale 1. Step 11 gives 407 % 31 = 4, so dx is -11 * 0.52 = -5.72.
        glitch.dx = ((37 * c) % 31 - 15) * 0.52 * scale;
        glitch.dy = ((23 * c) % 17 - 8) * 0.38 * scale;
        glitch.shadow = ((11 * c) % 9 - 4) * 0.65 * scale;
    }
    return glitch;
}

std::optional<CinematicResult> credits_event_result(const platform::Event& event,
                                                    std::uint32_t window_id) {
    // Window effects are settled before keys: Quit ends the credits, None passes the event on to
    // the key test, and other effects end nothing.
    switch (window_event_effect(event, window_id)) {
    case WindowEventEffect::Quit:
        return CinematicResult::QuitRequested;
    case WindowEventEffect::None:
        break;
    default:
        return std::nullopt;
    }
    if (event.type != platform::EventType::KeyDown || event.window_id != window_id ||
        event.key.repeat) {
        return std::nullopt;
    }
    return is_skip_key(event, window_id) ? CinematicResult::Skipped : CinematicResult::Finished;
}

// Letters take 0 to 25, digits 26 to 35, the marks 36 to 42 and byte 0xFF takes 43. The comma is
// the fifth mark and gives 40.
std::optional<std::size_t> credits_glyph(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 'a' && byte <= 'z') {
        return byte - 'a';
    }
    if (byte >= 'A' && byte <= 'Z') {
        return byte - 'A';
    }
    if (byte >= '0' && byte <= '9') {
        return 26 + (byte - '0');
    }
    constexpr std::string_view marks = "?!'.,:-";
    if (const std::size_t at = marks.find(static_cast<char>(byte)); at != std::string_view::npos) {
        return 36 + at;
    }
    if (byte == 0xFF) {
        return 43;
    }
    return std::nullopt;
}

std::optional<std::vector<SprImage>> credits_font_glyphs(const SprBank& bank) {
    if (bank.images.size() != credits_font_images) {
        return std::nullopt;
    }
    std::vector<SprImage> glyphs(bank.images.begin() + credits_first_glyph, bank.images.end());
    for (const SprImage& glyph : glyphs) {
        if (glyph.width < 1 || glyph.width > 32 || glyph.height != credits_glyph_height ||
            glyph.pixels.size() != static_cast<std::size_t>(glyph.width) * 10u) {
            return std::nullopt;
        }
    }
    return glyphs;
}

int credits_text_width(std::span<const SprImage> glyphs, std::string_view text) {
    int width = 0;
    for (const char c : text) {
        const std::optional<std::size_t> glyph = credits_glyph(c);
        if (c == ' ') {
            width += 9;
        } else if (glyph && *glyph < glyphs.size()) {
            width += glyphs[*glyph].width + 1;
        } else {
            width += 8;
        }
    }
    // Takes back the gap after the last character. Glyphs 8 and 6 wide with a space between give 9
    // + 9 + 7 - 1 = 24.
    return text.empty() ? 0 : width - 1;
}

} // namespace korvalen
