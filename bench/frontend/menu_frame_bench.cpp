// One port menu frame at 640x400 (bands, scan lines, vignette, noise, the title in three layers,
// five rows and the footer) drawn and presented under the offscreen video driver, with the
// generated helmet font and with the debug font.

#include "frontend/menu_frame.hpp"
#include "platform/core.hpp"
#include "platform/renderer.hpp"
#include "platform/window.hpp"
#include "synth/content_interface.hpp"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <optional>
#include <string>

namespace korvalen {
namespace {

class MenuBench {
public:
    MenuBench() : video_(platform::Subsystem::Video) {
        window_ = platform::Window::create("menu bench", 640, 400, platform::WindowFlags::None);
        renderer_ = platform::Renderer::create(window_);
        if (!renderer_ ||
            !renderer_.set_logical_presentation(640, 400,
                                                platform::LogicalPresentationMode::Letterbox) ||
            !renderer_.set_draw_blend_mode(platform::BlendMode::Blend)) {
            return;
        }
        backdrop_ = MenuBackdrop::create(renderer_);
        if (!backdrop_) {
            return;
        }
        font_ = MenuFont::from_glyphs(renderer_, menu_font_glyphs(SprBank{synth::casque_images()}));
        model_.paused = true;
        model_.cursor = 1;
        ready_ = true;
    }

    bool ready() const { return ready_; }
    std::string renderer_name() const { return renderer_.name(); }

    // A frame with noise lines and a torn title slice, as the busiest moments look.
    bool frame(bool with_font) {
        MenuFrameState state = menu_frame_seeds(0x4B4F5256);
        state.time = 2.35;
        state.since_change = 0.4;
        return draw_menu_frame(renderer_, backdrop_, with_font ? &*font_ : nullptr, model_,
                               state) &&
               renderer_.present();
    }

private:
    platform::SubsystemGuard video_;
    platform::Window window_;
    platform::Renderer renderer_;
    MenuBackdrop backdrop_;
    std::optional<MenuFont> font_;
    MenuModel model_;
    bool ready_ = false;
};

void BM_PortMenuFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    MenuBench bench;
    const bool with_font = state.range(0) == 1;
    if (!bench.ready() || !bench.frame(with_font)) {
        state.SkipWithError(platform::get_error().c_str());
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.frame(with_font));
    }
    state.SetLabel(bench.renderer_name() + (with_font ? ", helmet font" : ", debug font"));
}
BENCHMARK(BM_PortMenuFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvalen
