#pragma once

#include "frontend/menu_model.hpp"
#include "frontend/user_settings.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace korvalen {

class AudioOutput;

namespace platform {
class Renderer;
class Window;
} // namespace platform

struct PortMenuOptions {
    // Seed of the screen's noise; none takes one from the clock.
    std::optional<std::uint32_t> noise_seed;
    // A steady clock in nanoseconds driving the animation and the sound timing; none uses the
    // platform's.
    std::function<std::uint64_t()> clock_ns;
};

struct MenuOutcome {
    MenuResult result = MenuResult::Failure;
    // With MenuResult::Continuation: the row of the code the player typed (never null then).
    const Continuation* continuation = nullptr;
};

// Shows the port menu in the window until the player chooses (start-up form, or the pause form
// with "BACK TO GAME" when `paused`). Changed settings are saved to `settings_path` (when not
// empty) and take effect at once: the language, the volume (`game_audio`, may be null, follows
// it), VSync, and a new aspect or resolution, which also leaves an exclusive full-screen mode. The
// renderer's presentation, scale, blend mode and draw colour are restored on return. An empty
// window or renderer, or a renderer that fails, gives MenuResult::Failure.
MenuOutcome run_port_menu(platform::Window& window, platform::Renderer& renderer,
                          const std::filesystem::path& data_folder, bool paused,
                          UserSettings& settings, const std::filesystem::path& settings_path,
                          AudioOutput* game_audio, const PortMenuOptions& options = {});

} // namespace korvalen
