#pragma once

#include "formats/anm.hpp"
#include "formats/exe_text.hpp"
#include "formats/spr.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvalen {

// Why the player died; the numbers are the ones the player state reports.
enum class DeathKind : int { None = 0, Wounds = 1, Oxygen = 2, ShipExplosion = 3 };

// Where a death presentation is. The numbers order the stages; Over stays until the session ends.
enum class DeathStage : int {
    Inactive = 0,
    Flash = 1,        // the last game frame turns red or white
    RisingFigure = 2, // wounds: the scene with the figure rising out of it
    IntoMovie = 3,    // oxygen and explosion: from white into the movie's first frame
    Movie = 4,
    MovieHold = 5, // the last movie frame stays
    SceneFadeOut = 6,
    GameOverFadeIn = 7,
    Typing = 8,
    WaitForKey = 9,
    GameOverFadeOut = 10,
    Over = 11,
};

inline constexpr std::size_t death_pixel_count = 64'000;
inline constexpr std::size_t death_figure_count = 6;
// The game-over font's glyphs: digits, both cases and ": - ? ! ' , ."; no accented letters.
inline constexpr std::size_t game_over_glyph_count = 69;
inline constexpr std::size_t ship_explosion_frames = 60;

// Everything a death shows, loaded when a game session starts and kept with it.
struct DeathResources {
    AnmAnimation scene;                         // MORT0.VGA
    std::vector<SprImage> figure;               // MORT0.SPR
    AnmAnimation suffocation;                   // MORT1.ANM
    AnmAnimation game_over;                     // GAMEOVER.VGA
    std::vector<SprImage> font;                 // TYPOOVER.SPR
    GameOverTexts lines;                        // English, from the game executable
    std::optional<AnmAnimation> ship_explosion; // VAIS_EXP.ANM, once a ship has exploded
};

// Reads MORT0.VGA, MORT0.SPR, MORT1.ANM, GAMEOVER.VGA, TYPOOVER.SPR from the data folder and the
// game-over lines from KORVALEN.EXE beside it, in that order, then checks them. Throws
// std::runtime_error with a reader's message, or "Invalid death framebuffer", "Invalid death
// sprite/text resources", "Invalid death sprite".
DeathResources load_death_resources(const std::filesystem::path& data_folder);
// The same with lines already read (the checks still apply).
DeathResources load_death_resources(const std::filesystem::path& data_folder,
                                    const GameOverTexts& lines);

// VAIS_EXP.ANM: throws a reader's message or "Invalid ship explosion movie".
AnmAnimation load_ship_explosion(const std::filesystem::path& data_folder);
// Loads the explosion into the resources unless they already hold it; throws like above.
void ensure_ship_explosion(DeathResources& resources, const std::filesystem::path& data_folder);

// The game-over lines in a language other than English: laid out as UTF-8 text and typed as a
// share of the English length. An empty line shows the English one.
struct GameOverTranslation {
    bool translated = false; // false: the English lines, byte by byte
    std::array<std::string, game_over_line_count> lines;
};

// The translation of the game-over lines from our cinematic table: none for English (1), else
// the Spanish (2) or French (0) rows.
GameOverTranslation game_over_translation(int language);

struct DeathState {
    DeathKind kind = DeathKind::None;
    DeathStage stage = DeathStage::Inactive;
    int frame_count = 0; // steps since the stage began
    int movie_frame = 0;
    std::size_t revealed = 0; // game-over bytes typed, of the English lines
    double ticks = 0.0;       // timer ticks since the last reset, not floored
    bool sound_request = false;
    bool stop_request = false;
    bool ready_for_key = false; // every key had been released at the game-over wait
    GameOverTranslation text;
    std::vector<std::uint32_t> frozen; // the last game frame, 0xRRGGBBAA
    std::vector<std::uint8_t> canvas;  // the picture being drawn, palette indices
    std::vector<std::uint32_t> output; // what to present, 0xRRGGBBAA
};

// Starts a presentation from the last game frame (320x200, 0xRRGGBBAA) and draws its first
// picture. Does nothing while one runs (stages Flash to GameOverFadeOut) or for DeathKind::None.
// Throws "Death needs the original 320x200 canvas", or "Missing ship explosion movie" for an
// explosion without its movie.
void death_start(DeathState& state, const DeathResources& resources, DeathKind kind,
                 std::span<const std::uint32_t> game_frame, GameOverTranslation text = {});

// One presented frame: `seconds` since the last one, a key pressed since then, any key down now.
// Advances and draws; ignored when inactive or over, or for seconds that are negative or not
// finite.
void death_step(DeathState& state, const DeathResources& resources, double seconds,
                bool key_pressed, bool any_key_held);

bool death_active(const DeathState& state);
bool death_over(const DeathState& state);
// The death sound is due; true once per request.
bool take_sound_request(DeathState& state);
// The game's voices must stop; true once per request.
bool take_stop_request(DeathState& state);
std::span<const std::uint32_t> death_output(const DeathState& state);

// How long the game loop waits after presenting: the figure rises at half the frame rate.
int death_frame_wait_ms(const DeathState& state);
// The effect of the game's sound bank that a death of this kind plays, or none.
std::optional<int> death_sound_effect(DeathKind kind);

} // namespace korvalen
