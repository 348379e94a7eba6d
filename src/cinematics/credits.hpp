#pragma once

#include "cinematics/cinematic_result.hpp"
#include "platform/renderer.hpp"
#include "platform/window.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace korvalen {

struct StartupCreditsOptions {
    // Seed of the sweeps; none takes one from the clock.
    std::optional<std::uint32_t> seed;
    // Steady nanoseconds; none uses the platform's.
    std::function<std::uint64_t()> clock_ns;
};

// The animated credits with their soundtrack, on a 640x400 letterboxed screen, until they end,
// a key ends them (Skipped for Space or E, Finished for any other) or the window closes
// (QuitRequested). Renderer trouble gives Failed without logging: the caller says what failed.
// The renderer's presentation, scale, draw colour and blend mode are restored on every way out.
CinematicResult play_startup_credits(platform::Window& window, platform::Renderer& renderer,
                                     const std::filesystem::path& data_folder, float gain,
                                     const StartupCreditsOptions& options = {});

// The clock of the credits: real time while focused, none while not.
class CreditsClock {
public:
    explicit CreditsClock(std::uint64_t now_ns) : last_ns_(now_ns) {}
    void set_focus(bool focused, std::uint64_t now_ns);
    // Seconds of the sequence at `now_ns`.
    double advance(std::uint64_t now_ns);

private:
    std::uint64_t last_ns_;
    bool focused_ = true;
    double seconds_ = 0.0;
};

} // namespace korvalen
