// The game's whole frame on generated level 1 at 1920x1080 16:9 and 3440x1440 21:9: world pass,
// sprites, helmet, reduction, composition and a lamp's tint, and the upload. Presenting follows
// every frame but is timed apart (after_ms): under the offscreen video driver it is software GL
// drawing on the same two cores, which a display's own hardware does elsewhere. The world pass,
// the helmet's share and the frame floor are timed alternately with it in the same iterations,
// so the ratios hold on any machine.

#include "game/draw_frame.hpp"
#include "game/level_entry.hpp"
#include "interaction/hud.hpp"
#include "interaction/tints.hpp"
#include "platform/core.hpp"
#include "platform/renderer.hpp"
#include "platform/window.hpp"
#include "support/frame_floor.hpp"
#include "synth/installation.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace korvalen {
namespace {

namespace fs = std::filesystem;

struct Display {
    int width;
    int height;
    int aspect;
    int resolution; // 0: native
};

constexpr Display displays[] = {
    {1920, 1080, 1, 4}, // 16:9, 4x: a 1708 x 600 world
    {1920, 1080, 1, 0}, // 16:9 native: the display's own pixels
    {3440, 1440, 2, 0}, // 21:9 native
};

const Tint lamp{40, 63, 0, 0, false};

ViewSettings settings_for(const Display& display) {
    ViewSettings settings;
    settings.aspect = display.aspect;
    settings.resolution = display.resolution;
    settings.native = display.resolution == 0;
    settings.native_width = display.width;
    settings.native_height = display.height;
    return settings;
}

class GameFrameBench {
public:
    explicit GameFrameBench(const Display& display) : video_(platform::Subsystem::Video) {
        const fs::path folder =
            fs::temp_directory_path() / ("korvalen-bench-frame-" + std::to_string(::getpid()));
        synth::write_installation(folder, 1);
        std::ostringstream quiet;
        loaded_ = initialize_world(session_, folder / "GAME.LAB", quiet, quiet);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        session_.view3d = true;
        window_ = platform::Window::create("bench", display.width, display.height,
                                           platform::WindowFlags::None);
        renderer_ = platform::Renderer::create(window_);
        composer_ = std::make_unique<FrameComposer>(renderer_, settings_for(display));
        composer_->workers = start_render_workers([](RenderLogLevel, std::string_view) {});
    }
    ~GameFrameBench() {
        composer_.reset();
        renderer_ = platform::Renderer();
        window_ = platform::Window();
    }

    bool ready() const { return video_.ok() && renderer_ && loaded_ && session_.hud; }

    bool whole_frame() { return draw_frame(session_, *composer_, renderer_, lamp); }
    bool picture() { return draw_picture(session_, *composer_, renderer_, lamp); }
    // Reading a pixel back first makes the driver finish drawing the picture here, and not in
    // the next frame's upload while that frame is timed.
    bool present() {
        return renderer_.read_pixels(platform::Rect{0, 0, 1, 1}) && renderer_.present();
    }

    bool world_pass() {
        const ScreenLayers screens = screen_layers(session_);
        return render_world_pass(*composer_, frame_inputs(session_, session_.camera, screens));
    }

    // What the frame adds to the world pass before the upload: the world reduced into the DOS
    // frame, the helmet drawn there, the composition and the tint, as render_frame() does them.
    bool helmet() {
        FrameComposer& c = *composer_;
        reduce_world(c.world, c.layout, view_samples(c.layout), c.dos);
        if (!draw_hud(*session_.hud, session_.hud_status, c.dos)) {
            return false;
        }
        const HudAssets& assets = *session_.hud;
        ComposedFrame frame = compose_frame(
            c.world, c.layout, true, c.dos,
            [&assets](int row, PanelSide side) { return hud_edge_color(assets, row, side); },
            c.paint_log);
        if (frame.error != nullptr) {
            return false;
        }
        tint_picture(c, frame.pixels, lamp, apply_tint);
        restore_world(c.world, c.paint_log);
        return true;
    }

    const FrameComposer& composer() const { return *composer_; }

private:
    platform::SubsystemGuard video_;
    GameSession session_;
    bool loaded_ = false;
    platform::Window window_;
    platform::Renderer renderer_;
    std::unique_ptr<FrameComposer> composer_;
};

void label(benchmark::State& state, const FrameComposer& composer) {
    state.SetLabel(std::to_string(composer.layout.world_width) + "x" +
                   std::to_string(composer.layout.world_height));
}

void BM_GameWholeFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    GameFrameBench bench(displays[state.range(0)]);
    if (!bench.ready() || !bench.whole_frame()) {
        state.SkipWithError(platform::get_error().c_str());
        return;
    }
    // The floor is the composed picture's size: what the upload carries.
    const platform::Texture& output = bench.composer().output_texture;
    bench_support::FrameFloor floor(output.width(), output.height());
    auto world = [&bench] { return bench.world_pass(); };
    auto present = [&bench] { return bench.present(); };
    if (!bench_support::time_over_floor(
            state, floor, bench.composer().workers.get(), [&bench] { return bench.picture(); },
            &world, &present)) {
        state.SkipWithError(platform::get_error().c_str());
        return;
    }
    label(state, bench.composer());
}
BENCHMARK(BM_GameWholeFrame)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);

// The world pass and the helmet's work one after the other in each iteration; the counters give
// each one's mean and the helmet's cost as a share of the world pass.
void BM_GameHelmetOverWorld(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    GameFrameBench bench(displays[state.range(0)]);
    if (!bench.ready() || !bench.whole_frame()) {
        state.SkipWithError(platform::get_error().c_str());
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration world{};
    Clock::duration helmet{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(bench.world_pass());
        const Clock::time_point middle = Clock::now();
        benchmark::DoNotOptimize(bench.helmet());
        helmet += Clock::now() - middle;
        world += middle - start;
    }
    const double n = static_cast<double>(state.iterations());
    const double world_ms = std::chrono::duration<double, std::milli>(world).count() / n;
    const double helmet_ms = std::chrono::duration<double, std::milli>(helmet).count() / n;
    state.counters["world_ms"] = world_ms;
    state.counters["helmet_ms"] = helmet_ms;
    state.counters["added_pct"] = 100.0 * helmet_ms / world_ms;
    label(state, bench.composer());
}
BENCHMARK(BM_GameHelmetOverWorld)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvalen
