#pragma once

#include "cinematics/cinematic_result.hpp"
#include "cinematics/palette_fade.hpp"
#include "formats/exe_text.hpp"
#include "formats/spr.hpp"
#include "platform/time.hpp"
#include "platform/window.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

namespace korvalen {

// The level-22 call: the console with its yes/no question, then the figure on the video screen
// reading seven typed pages.
struct CommunicationResources {
    std::vector<std::uint8_t> console; // CON_VUE.VGA
    CinematicPalette console_palette{};
    std::array<std::vector<std::uint8_t>, 2> screens; // CON_ECR1.VGA, CON_ECR2.VGA
    CinematicPalette screen_palette{};                // CON_ECR1.VGA's
    std::vector<SprImage> console_font;               // CON_VUET.SPR, 76 glyphs
    // CON_VISA.SPR: images 1..76 the page font, 70..73 the figure closing, 74..77 talking,
    // 78 the level bar.
    std::vector<SprImage> screen_bank;
    CommunicationTexts texts;
};

// Throws std::runtime_error: "Invalid communication canvas", "Invalid communication sprites",
// "Invalid communication sprite bounds", "Invalid communication question", "Invalid
// communication page", or a reader's message.
CommunicationResources load_communication(const std::filesystem::path& data_folder);

inline constexpr int comm_finished = 10;

// Per step: the answer asked for (+1 yes, -1 no, 0), a confirm, and Escape held.
struct CommInput {
    int direction = 0;
    bool confirm = false;
    bool escape = false;
};

struct CommState {
    // 0 fade in, 1 question typing, 2 answer, 3 fade out, 4 screen fade in, 5 figure comes up,
    // 6 page typing, 7 page shown, 8 figure goes, 9 fade out, 10 finished.
    int state = 0;
    int page = 0;
    std::size_t typed = 0;
    int fade = 0; // percent
    int figure = 70;
    int talk_counter = 0;
    int bar_x = 11;
    int bar_step = 4;
    bool answer_yes = true;
    int blink = 0;
    std::uint16_t ticks = 0; // saturates rather than wraps
    double tick_fraction = 0.0;
    double retrace_phase = 0.0;
    int language = 1;
    std::array<std::vector<std::uint8_t>, 2> screens; // working copies
    std::vector<std::uint8_t> canvas;
    std::vector<std::uint32_t> rgba;
};

CommState communication_start(const CommunicationResources& resources, int language);
void communication_step(CommState& state, const CommunicationResources& resources, double seconds,
                        const CommInput& input);

// Gives a finished 320x200 RGBA picture to the game's presentation; false aborts.
using CommunicationPresenter = std::function<bool(std::span<const std::uint32_t>)>;

// Plays the call inside the game's own presentation: `present` draws every picture like the
// game's 320x200 screens. Finished at its end, QuitRequested on quit or close of `window`,
// Failed when a resource is missing (logged as "Level22 communication failed: ...") or
// `present` refuses a picture. No key skips it.
CinematicResult play_communication(platform::Window& window,
                                   const std::filesystem::path& data_folder,
                                   const CommunicationPresenter& present,
                                   const std::function<std::uint64_t()>& now = platform::ticks_ns);

} // namespace korvalen
