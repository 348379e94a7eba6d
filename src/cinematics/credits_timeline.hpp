#pragma once

#include "cinematics/cinematic_result.hpp"
#include "formats/spr.hpp"
#include "platform/events.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The start-up credits' timeline without the renderer: what is on screen when, the soundtrack,
// the font's glyph map and the keys that end the sequence.
namespace korvalen {

inline constexpr double credits_duration = 29.4;
inline constexpr int credits_sample_rate = 24000;
inline constexpr std::size_t credits_sample_count = 705600; // 29.4 s
inline constexpr float credits_peak = 0.75f;

// One beat of the sequence: a sweep across the screen and its hit in the soundtrack.
struct CreditsImpact {
    double start = 0.0; // seconds
    double sweep = 0.0; // seconds the trace takes to cross
    double intensity = 0.0;
};
extern const std::array<CreditsImpact, 15> credits_impacts;

// 3u^2 - 2u^3 with u held to 0..1.
double smoothstep(double u);

// Varies the sweeps from run to run; taken from the clock at start.
std::uint32_t credits_run_seed(std::uint64_t ticks_ns);

// The whole soundtrack, mono at 24000 Hz, computed before the sequence starts.
std::vector<float> credits_soundtrack();

// Brightness of the whole picture at t: a steady shimmer with short drop-outs.
double credits_flicker(double t);

struct TitleGlitch {
    bool active = false;
    bool strong = false;
    double brightness = 1.0;
    // Offsets in screen units for a title drawn at `scale`; zero without a glitch.
    double dx = 0.0;
    double dy = 0.0;
    double shadow = 0.0;
};
TitleGlitch title_glitch(double t, double scale);

// How a window event ends the credits: a fresh key press of the window ends them (Skipped for
// Space or E, Finished for any other key); quitting and closing give QuitRequested.
std::optional<CinematicResult> credits_event_result(const platform::Event& event,
                                                    std::uint32_t window_id);

inline constexpr std::size_t credits_font_images = 86;
inline constexpr std::size_t credits_first_glyph = 42;
inline constexpr std::size_t credits_glyph_count = 44;
inline constexpr int credits_glyph_height = 10;

// The glyph of a character in the credits font (lower case folded), or none.
std::optional<std::size_t> credits_glyph(char c);
// The 44 glyphs of a helmet-font bank, or none when the bank cannot serve as the credits font.
std::optional<std::vector<SprImage>> credits_font_glyphs(const SprBank& bank);
// Width at scale 1: glyph width + 1 per character, 9 for a space, 8 without a glyph, less 1.
int credits_text_width(std::span<const SprImage> glyphs, std::string_view text);

} // namespace korvalen
