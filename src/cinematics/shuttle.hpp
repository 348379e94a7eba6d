#pragma once

#include "cinematics/cinematic_result.hpp"
#include "cinematics/palette_fade.hpp"
#include "formats/dss.hpp"
#include "formats/exe_text.hpp"
#include "formats/spr.hpp"
#include "platform/renderer.hpp"
#include "platform/window.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace korvalen {

// ---- Boarding: the yes/no dialogue in the hangar ----

enum class BoardingState : int {
    FirstQuestion = 0,
    SecondQuestion = 1,
    RefusedWithoutCard = 2,
    RefusedWhileSecured = 3, // the card, but the station's security still holds
    Left = 4,
    Boarded = 5,
};

// The object the shuttle's second question asks for.
inline constexpr std::uint16_t shuttle_launch_card = 8197;

struct BoardingResources {
    std::vector<std::uint8_t> hangar; // NAV_HANG.VGA
    CinematicPalette hangar_palette{};
    std::vector<std::uint8_t> interior; // NAV_INTE.VGA
    CinematicPalette interior_palette{};
    SprImage cabin;             // NAV_INS2.SPR image 89, over the interior
    std::vector<SprImage> font; // CON_VUET.SPR
    // Question, yes, no, second question, refusal without the card, refusal while secured.
    BoardingTexts texts;
};

// Throws "Incomplete boarding resources", "Missing boarding text in KORVALEN.EXE" or a
// reader's message.
BoardingResources load_boarding(const std::filesystem::path& data_folder);

// What the player brings to the second question.
struct BoardingContext {
    std::array<std::uint16_t, 3> held_objects{};
    bool all_security_off = false;
};

// Per step: +1 yes, -1 no, 0; and a confirm (both only count while the picture stands still).
struct BoardingInput {
    int direction = 0;
    bool confirm = false;
};

enum class BoardingFade { In, Steady, Out };

struct BoardingView {
    BoardingState state = BoardingState::FirstQuestion;
    BoardingState displayed = BoardingState::FirstQuestion;
    bool yes = true;
    int brightness = 0; // percent
    BoardingFade fade = BoardingFade::In;
    double blink_clock = 0.0;   // ticks, 0 to below 160
    double retrace_clock = 0.0; // retraces, below 1 between steps
    bool finished = false;
    int language = 1;
};

BoardingView boarding_start(BoardingState state, int language);
void boarding_step(BoardingView& view, const BoardingContext& context, double seconds,
                   const BoardingInput& input);
// The picture of the view: indices into `canvas` (64000 bytes), colours into `palette`.
void boarding_draw(const BoardingView& view, const BoardingResources& resources,
                   std::vector<std::uint8_t>& canvas, CinematicPalette& palette);

// Runs the dialogue from `state` and leaves the outcome in it (Boarded: go). Finished also when
// the player declined or was refused; QuitRequested on quit or close; Failed when a resource is
// missing (logged as "Shuttle boarding failed: ...").
CinematicResult play_shuttle_boarding(platform::Window& window, platform::Renderer& renderer,
                                      const std::filesystem::path& data_folder,
                                      BoardingState& state, const BoardingContext& context);

// ---- Flight: the ten scenes from the cockpit to the landing ----

inline constexpr std::size_t shuttle_scene_count = 10;
inline constexpr int shuttle_finished = 10;
inline constexpr std::size_t shuttle_star_count = 200;
inline constexpr std::size_t shuttle_instrument_rows = 9;

struct ShuttleResources {
    // Per scene: the palette and every frame of its picture.
    std::array<CinematicPalette, shuttle_scene_count> palettes{};
    std::array<std::vector<std::vector<std::uint8_t>>, shuttle_scene_count> frames;
    // 0 the log font, 1 the instruments, 2 the hangar lamps, 3 the landing ship.
    std::array<std::vector<SprImage>, 4> banks;
    ShuttleTexts texts;
};

// Throws "Invalid shuttle frame count", "Invalid shuttle frame", "Invalid shuttle sprite
// count", "Invalid shuttle sprite", "Invalid shuttle script" or a reader's message.
ShuttleResources load_shuttle(const std::filesystem::path& data_folder);
// Entry 0 the empty placeholder, then each scene's sound (scene s is entry s + 1), none looping.
std::vector<DssSound> load_shuttle_sounds(const std::filesystem::path& data_folder);

struct ShuttleStar {
    std::int32_t x = 0;
    std::int32_t z = 0;
    std::int32_t y = 0;
};

enum class InstrumentMode { Inactive, Unrolling, Cycling };

struct InstrumentRow {
    InstrumentMode mode = InstrumentMode::Inactive;
    int progress = 0; // rows unrolled, or the cycling frame
};

struct ShuttleState {
    int scene = 0;
    int frame = 0;
    bool fresh_scene = true;  // the first step after a change only clears the tick counter
    bool frame_shown = false; // an animated scene's current frame has been drawn
    std::uint16_t ticks = 0;
    std::uint16_t scene_clock = 0;
    double tick_fraction = 0.0;
    double retrace_phase = 0.0;
    int page = 0;
    std::size_t typed = 1;
    bool page_complete = false;
    bool blink_step = false;
    std::array<InstrumentRow, shuttle_instrument_rows> rows{};
    int lamp_steps = 0;
    int lamp_frame = 0;
    int landing_y = 150;
    int landing_image = 1;
    int landing_direction = 1;
    int landing_step = 0;
    bool fading = false;
    int fade = 100;
    int language = 1;
    std::vector<ShuttleStar> stars;
    std::vector<std::uint8_t> canvas;
    std::vector<std::uint8_t> base;
    std::vector<std::uint32_t> rgba;
    std::vector<int> sounds; // -1 silence, n >= 0 play scene n's sound
};

ShuttleState shuttle_flight_start(const ShuttleResources& resources, int language);
// `escape`: Escape was pressed since the previous step; it skips an animated scene only when
// `escape_skips`.
void shuttle_flight_step(ShuttleState& state, const ShuttleResources& resources, double seconds,
                         bool escape, bool escape_skips);

// Plays the flight with its own sounds at `gain`. The game passes false for `escape_skips`.
// Finished at the landing (the caller then moves the player); QuitRequested on quit or close;
// Failed when a resource is missing (logged as "Original shuttle failed: ...").
CinematicResult play_shuttle_flight(platform::Window& window, platform::Renderer& renderer,
                                    const std::filesystem::path& data_folder, bool escape_skips,
                                    float gain);

// ---- Both, as the hangar's door starts them ----

struct ShuttleOutcome {
    CinematicResult result = CinematicResult::Finished;
    bool left = false; // boarded and flown to the end: the player goes to level 23
};

// The boarding from its first question, then, if the player boards, the flight without Escape
// skipping. `result` is the last cinematic's result.
ShuttleOutcome play_shuttle(platform::Window& window, platform::Renderer& renderer,
                            const std::filesystem::path& data_folder,
                            const BoardingContext& context, float gain);

} // namespace korvalen
