#pragma once

#include "cinematics/cinematic_audio.hpp"
#include "cinematics/cinematic_result.hpp"
#include "cinematics/dos_clock.hpp"
#include "cinematics/palette_fade.hpp"
#include "formats/anm.hpp"
#include "formats/dss.hpp"
#include "formats/spr.hpp"
#include "platform/renderer.hpp"
#include "platform/window.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace korvalen {

inline constexpr std::size_t intro_picture_count = 13;
inline constexpr std::size_t intro_bank_count = 9;
inline constexpr int intro_finished = 14;

struct IntroResources {
    std::array<AnmAnimation, intro_picture_count> pictures;
    std::array<std::vector<SprImage>, intro_bank_count> banks; // bank 8 is the text font
    std::array<std::string, 2> pages;                          // English, from the executable
};

// Reads the pictures, banks and pages in order, then validates them (see validate_intro).
IntroResources load_intro(const std::filesystem::path& data_folder);
// Throws "Invalid intro animation count", "Invalid intro canvas", "Unsupported intro sprite
// count", "Invalid intro sprite bounds" or "Invalid intro text bounds".
void validate_intro(const IntroResources& resources);
// The sound list: entry 0 the empty placeholder, then the nine sounds, none looping.
std::vector<DssSound> load_intro_sounds(const std::filesystem::path& data_folder);

struct IntroStar {
    std::int32_t x = 0;
    std::int32_t z = 0;
    std::int32_t y = 0;
};

struct IntroState {
    int scene = 0;
    int frame_index = 0;
    int row = 0; // scene 8's row, or scene 10's sub-step
    int revealed = 0;
    int loops = 0;
    int fade = 100;
    std::uint16_t scene_timer = 0;
    std::uint16_t phase_timer = 0;
    std::uint16_t pending_ticks = 0;
    NominalDosClock clock;
    bool escape = false;
    bool fading_in = false;
    bool text_phase = false;
    bool explosion_started = false;
    int language = 1; // Spanish (2) and French (0) type the translated pages
    std::vector<IntroStar> stars;
    CinematicPalette palette{};
    std::vector<std::uint8_t> canvas;
    std::vector<std::uint32_t> rgba;
    std::vector<SoundCommand> sounds;
};

IntroState intro_start(const IntroResources& resources, bool escape_before_start, int language);
void intro_step(IntroState& state, const IntroResources& resources, double seconds, bool escape,
                bool voice_playing);
std::vector<SoundCommand> take_sounds(IntroState& state);
// Seconds a step waits for: 1/60 s in scenes 1, 4, 6 and 8 to 11, 1/70 s elsewhere.
double intro_step_seconds(int scene);

// Draws image `image` (1-based) of `bank` into the canvas; 0 by 0 is the image's own size,
// placed by its hot spot when `hot_spot` is set. Numbers outside the bank draw nothing.
void draw_intro_sprite(std::vector<std::uint8_t>& canvas, const std::vector<SprImage>& bank,
                       int image, int x, int y, int width, int height, bool hot_spot);

// The original opening sequence with its sounds at `gain`. Space or E skip it; Escape ends it
// at the next point the sequence allows. Failures are logged as "Original intro failed: ...".
CinematicResult play_original_intro(platform::Window& window, platform::Renderer& renderer,
                                    const std::filesystem::path& data_folder, float gain);

} // namespace korvalen
