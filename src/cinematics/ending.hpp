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
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace korvalen {

// The last game frame the ending starts from, moved in by the caller.
struct EndingEntry {
    std::vector<std::uint32_t> rgba;  // 320x200, 0xRRGGBBAA; empty when there is none
    std::vector<std::uint8_t> canvas; // 320x200 indices into `palette`
    CinematicPalette palette{};
};

// A game frame of any size as the DOS frame the ending starts from: each of the 320x200 pixels
// takes the nearest pixel of `pixels` (`width` x `height`, row-major). Empty when the frame is.
std::vector<std::uint32_t> ending_frame_from(std::span<const std::uint32_t> pixels, int width,
                                             int height);

inline constexpr std::size_t ending_picture_count = 6;
inline constexpr std::size_t ending_bank_count = 2;
inline constexpr std::size_t ending_sound_count = 5;

struct EndingResources {
    std::array<AnmAnimation, ending_picture_count> pictures;
    std::array<std::vector<SprImage>, ending_bank_count> banks;
    std::vector<DssSound> sounds; // entry 0 the empty placeholder, none looping
};

// Reads the pictures, the two banks and the five sounds. Throws std::runtime_error with
// "Unsupported FSEQ frame count", "Invalid FSEQ canvas", "Unsupported FSEQ sprite count",
// "Invalid FSEQ sprite" or a reader's message.
EndingResources load_ending(const std::filesystem::path& data_folder);

inline constexpr int ending_finished = 10;
// Retraces the last picture is held, then the retraces of the fade to black.
inline constexpr int ending_hold_retraces = 350;
inline constexpr int ending_fade_retraces = 100;

enum class EndingPhase {
    Opening,    // the game's frame turns orange
    SceneBegun, // one step to settle the new scene
    ShowFrame,  // the next retrace shows the current frame
    FadeIn,     // from a full blend back to the frame's own colours
    Playing,
    Rising,  // scene 4: the object climbs into view
    Hold,    // scene 8
    FadeOut, // scene 9
};

struct EndingState {
    int scene = 0;
    EndingPhase phase = EndingPhase::Opening;
    int frame = 0;
    int loops = 1; // runs of the first animation, counting the one playing
    int count = 0;
    std::uint16_t timer = 0; // PIT ticks
    int scroll = 0;          // ticks the rising object has climbed
    int retraces = 0;        // of the hold
    int level = 0;           // percent
    NominalDosClock clock;
    std::vector<std::uint32_t> entry_rgba; // the game's frame, tinted afresh on each retrace
    CinematicPalette palette{};
    std::vector<std::uint8_t> canvas;
    std::vector<std::uint32_t> rgba;
    std::vector<SoundCommand> sounds;
};

// Throws "Invalid ending RGBA canvas" or "Invalid ending entry canvas" for frames that are not
// 320x200.
EndingState ending_start(EndingEntry entry);
// Advances by `seconds` of the nominal DOS clock.
void ending_step(EndingState& state, const EndingResources& resources, double seconds);
std::vector<SoundCommand> take_sounds(EndingState& state);

// The colours at the state's level: plain is the DOS fade; a blend mixes each 6-bit component
// towards orange (63, 48, 0) or black.
enum class EndingColours { Plain, TowardsOrange, TowardsBlack };
void ending_convert(EndingState& state, EndingColours colours);

// The closing sequence from the last game frame, with its sounds at `gain`. Neither the skip
// keys nor Escape end it; only quitting or closing the window does. Failures are logged as
// "Original ending failed: ...".
CinematicResult play_original_ending(platform::Window& window, platform::Renderer& renderer,
                                     const std::filesystem::path& data_folder, EndingEntry entry,
                                     float gain);

} // namespace korvalen
