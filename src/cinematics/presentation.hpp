#pragma once

#include "cinematics/cinematic_result.hpp"
#include "cinematics/dos_clock.hpp"
#include "cinematics/palette_fade.hpp"
#include "formats/anm.hpp"
#include "formats/spr.hpp"
#include "platform/renderer.hpp"
#include "platform/window.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace korvalen {

// Everything the opening titles show, read and checked before they start.
struct PresentationResources {
    CinematicPalette concept_palette{}; // entry 0 black
    SprImage logo;
    AnmAnimation logo_animation;       // CONCEPT.ANM, 24 frames
    AnmAnimation title;                // TITRE.ANM, 18 frames
    std::array<AnmAnimation, 5> cards; // PRESENTE, then WHO1..WHO4
    std::vector<SprImage> helmet_font; // empty, or the 86 images of CASQUE.SPR
};

// Throws std::runtime_error with the first problem: "Invalid CONCEPT sprite", "Unsupported
// original presentation frame count", "Invalid original presentation canvas", "Invalid credit
// font", or a reader's message.
PresentationResources load_presentation(const std::filesystem::path& data_folder);

enum class PresentationPhase { Zoom, Play, FadeIn, Hold, FadeOut };

inline constexpr int presentation_finished = 10;

struct PresentationState {
    int scene = 0;
    PresentationPhase phase = PresentationPhase::Zoom;
    int frame = 0;
    int retraces = 0;
    bool second_pass = false; // scenes 1-2 and scene 5 each play twice
    int level = 100;          // palette brightness, percent
    std::uint16_t ticks = 0;
    NominalDosClock clock;
    bool key_pressed = false; // sticky until a card hold uses it
    int language = 1;         // Spanish replaces the cards' painted captions
    CinematicPalette palette{};
    std::vector<std::uint8_t> canvas;
    std::vector<std::uint32_t> rgba;
};

PresentationState presentation_start(const PresentationResources& resources, int language);
void presentation_step(PresentationState& state, const PresentationResources& resources,
                       double seconds, bool key_pressed);

// The opening titles after NEW GAME, without sound. Space or E skip them; any other key
// shortens the next card. Failures are logged as "Original startup presentation failed: ...".
CinematicResult play_original_presentation(platform::Window& window, platform::Renderer& renderer,
                                           const std::filesystem::path& data_folder);

} // namespace korvalen
