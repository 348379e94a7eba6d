/*
 * Plays two cinematics in sequence on the same window and renderer, going on to the second only
 * when the first reports Finished; other results go straight back to the caller.
 */
#include "cinematics/opening.hpp"

#include "cinematics/introduction.hpp"
#include "cinematics/presentation.hpp"

namespace korvalen {

CinematicResult play_opening(platform::Window& window, platform::Renderer& renderer,
                             const std::filesystem::path& data_folder, float gain) {
    const CinematicResult presentation = play_original_presentation(window, renderer, data_folder);
    if (presentation != CinematicResult::Finished) {
        return presentation;
    }
    return play_original_intro(window, renderer, data_folder, gain);
}

} // namespace korvalen
