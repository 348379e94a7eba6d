#pragma once

// Whole-program tests drive the real executable through KORVALEN_INPUT_SCRIPT.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

namespace korvalen::testing_support {

// The environment entry that plays `script`, written into `folder`.
inline std::pair<std::string, std::string> input_script(const std::filesystem::path& folder,
                                                        std::string_view script) {
    const std::filesystem::path path = folder / "input.script";
    std::ofstream(path, std::ios::binary) << script;
    return {"KORVALEN_INPUT_SCRIPT", path.string()};
}

// The headless video driver never focuses a window, and the menu hears keys only with focus.
inline constexpr std::string_view focus_first = "1 focus gained\n";

// A key ends the start-up credits on their first frame; the menu's first frame is then frame 2.
inline constexpr std::string_view through_credits = "1 focus gained\n1 key Return\n";
inline constexpr int first_menu_frame = 2;

// NEW GAME in the menu, then Space on the presentation's first frame, which skips it and the
// introduction.
inline constexpr std::string_view new_game_skipping_opening = "2 key Return\n3 key Space\n";

// Frames presented before the game's first: the credits', the menu's and the presentation's.
inline constexpr int frames_before_game = 3;

// Ends the credits, starts a new game from the menu, skips the opening, plays `frames` frames of
// the game and closes the window.
inline std::string play_frames_script(int frames) {
    return std::string(through_credits) + std::string(new_game_skipping_opening) +
           std::to_string(frames + frames_before_game) + " close\n";
}

} // namespace korvalen::testing_support
