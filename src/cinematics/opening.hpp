#pragma once

#include "cinematics/cinematic_result.hpp"
#include "platform/renderer.hpp"
#include "platform/window.hpp"

#include <filesystem>

namespace korvalen {

// What NEW GAME plays: the presentation, then the introduction with its sounds at `gain`. A
// presentation skipped or quit returns its result without the introduction; otherwise the
// introduction's result. Each logs its own failure.
CinematicResult play_opening(platform::Window& window, platform::Renderer& renderer,
                             const std::filesystem::path& data_folder, float gain);

} // namespace korvalen
