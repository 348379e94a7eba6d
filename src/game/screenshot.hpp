#pragma once

// F12: the picture the player saw, as a PNG in the preference folder. Taking one reads the
// output only; the game never hears of it.

#include "platform/renderer.hpp"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace korvalen {

// "screenshots" beside the settings file; empty when that is unknown.
std::filesystem::path screenshot_folder(const std::filesystem::path& settings_file);

// "korvalen-YYYYMMDD-HHMMSS.png" in local time, or "...-HHMMSS-<n>.png" from 2 on.
std::string screenshot_name(std::chrono::system_clock::time_point when, int number);

// Writes the image atomically under the first free name of that moment, creating the folder.
// Returns the file, or none with the reason in `error`.
std::optional<std::filesystem::path> save_screenshot(const platform::RgbaImage& image,
                                                     const std::filesystem::path& folder,
                                                     std::chrono::system_clock::time_point when,
                                                     std::string& error);

// After a present() that kept its picture: saves it and logs "Screenshot: <file>" or why not.
void save_presented_screenshot(platform::Renderer& renderer,
                               const std::filesystem::path& settings_file);

} // namespace korvalen
