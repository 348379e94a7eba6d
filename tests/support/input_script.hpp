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

// Starts a new game from the menu, plays `frames` frames of the game and closes the window.
inline std::string play_frames_script(int frames) {
    return std::string(focus_first) + "1 key Return\n" + std::to_string(frames + 1) + " close\n";
}

} // namespace korvalen::testing_support
