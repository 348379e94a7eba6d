// One whole game frame (world pass, reduction into the DOS frame, helmet screen, composition,
// texture upload and present under the offscreen video driver) beside the world pass alone,
// for the wide layouts a large display uses.

#include "platform/core.hpp"
#include "platform/renderer.hpp"
#include "platform/window.hpp"
#include "render/frame_composer.hpp"
#include "render/render_scene.hpp"
#include "support/frame_floor.hpp"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace korvalen {
namespace {

using namespace render_test;

struct Display {
    int width;
    int height;
    int aspect;
    int resolution; // 0: native
};

constexpr Display displays[] = {
    {1920, 1080, 1, 4}, // 16:9, 4x: a 1708 x 600 world
    {1920, 1080, 1, 0}, // 16:9 native: 1919 x 674
    {3440, 1440, 2, 0}, // 21:9 native: 3359 x 900
};

ViewSettings settings_for(const Display& display) {
    ViewSettings settings;
    settings.aspect = display.aspect;
    settings.resolution = display.resolution;
    settings.native = display.resolution == 0;
    settings.native_width = display.width;
    settings.native_height = display.height;
    return settings;
}

// A helmet stand-in: the panel, the rounded view corners and a weapon at the bottom centre.
HudScreen helmet() {
    HudScreen hud;
    hud.draw = [](std::span<std::uint32_t> dos) {
        for (int y = 0; y < dos_height; ++y) {
            for (int x = 0; x < dos_width; ++x) {
                const int inset = view_inset(y);
                const bool panel = y >= dos_view_height;
                const bool corner = x < inset || x >= dos_width - inset;
                const bool weapon = y >= 100 && y < dos_view_height && x >= 130 && x < 190;
                if (panel || corner || weapon) {
                    dos[static_cast<std::size_t>(y * dos_width + x)] =
                        0x303840FF + static_cast<std::uint32_t>((x ^ y) & 0x1F) * 0x01010100;
                }
            }
        }
        return true;
    };
    hud.edge_color = [](int row, PanelSide) {
        return 0x202830FFu + static_cast<std::uint32_t>(row);
    };
    return hud;
}

class FrameBench {
public:
    explicit FrameBench(const Display& display) : video_(platform::Subsystem::Video) {
        window_ = platform::Window::create("bench", display.width, display.height,
                                           platform::WindowFlags::None);
        renderer_ = platform::Renderer::create(window_);
        composer_ = std::make_unique<FrameComposer>(renderer_, settings_for(display));
        composer_->workers = start_render_workers([](RenderLogLevel, std::string_view) {});
        materials_.textures = wall_textures();
        inputs_.level = &level_;
        inputs_.grid = grid_ ? &*grid_ : nullptr;
        inputs_.camera = camera_at(1500, 1600, 20);
        inputs_.materials = &materials_;
        inputs_.floor = &floor_;
        inputs_.hud = &hud_;
        // The helmet's own drawing is not the composer's work: replay its pixels instead.
        std::vector<std::uint32_t> dos(dos_pixel_count, 0);
        hud_.draw(dos);
        for (std::size_t i = 0; i < dos.size(); ++i) {
            if (dos[i] != 0) {
                helmet_pixels_.emplace_back(i, dos[i]);
            }
        }
    }
    ~FrameBench() {
        composer_.reset();
        renderer_ = platform::Renderer();
        window_ = platform::Window();
    }

    bool ready() const { return video_.ok() && renderer_; }

    bool whole_frame() {
        return renderer_.set_draw_color(0, 0, 0, 255) && renderer_.clear() &&
               render_frame(*composer_, inputs_) && renderer_.present();
    }

    // The same world pass that whole_frame() runs, into the composer's own buffers.
    bool world_pass() {
        const FrameLayout& layout = composer_->layout;
        build_wall_segments(level_, {inputs_.camera.x, inputs_.camera.y}, inputs_.doors,
                            composer_->segments);
        const WorldView view = make_world_view(inputs_.camera, layout.world_width,
                                               layout.world_height, layout.reference_width);
        WorldRenderParams params;
        params.walls = composer_->segments.walls;
        params.door_faces = composer_->segments.door_faces;
        params.grid = inputs_.grid;
        params.material = [this](const WallHit& hit) {
            return wall_material(materials_, nullptr, hit);
        };
        params.floor_textures = &floor_;
        return render_world(view, params, composer_->world, composer_->depth,
                            composer_->workers.get());
    }

    // What the composer adds after the world pass, without the window: reduction, helmet,
    // composition and giving the world back.
    bool compose() {
        FrameComposer& c = *composer_;
        reduce_world(c.world, c.layout, view_samples(c.layout), c.dos);
        for (const auto& [at, value] : helmet_pixels_) {
            c.dos[at] = value;
        }
        picture_ = compose_frame(c.world, c.layout, c.hud, c.dos, hud_.edge_color, c.paint_log);
        restore_world(c.world, c.paint_log);
        return picture_.error == nullptr;
    }

    // As the frame does it: into the texture's byte order on the render threads, then copied.
    bool upload() {
        return composer_->output_texture.update_stored(in_stored_order(*composer_, picture_.pixels),
                                                       picture_.width * 4);
    }

    bool draw_and_present() {
        ComposedFrame stored = picture_;
        stored.pixels = in_stored_order(*composer_, picture_.pixels);
        return present_picture(renderer_, composer_->output_texture, stored, true) &&
               renderer_.present();
    }

    const FrameComposer& composer() const { return *composer_; }

private:
    platform::SubsystemGuard video_;
    Level level_ = showroom_level();
    std::optional<SegmentGrid> grid_ = build_segment_grid(level_);
    WallMaterialSet materials_;
    FloorBank floor_ = floor_textures();
    HudScreen hud_ = helmet();
    platform::Window window_;
    platform::Renderer renderer_;
    std::unique_ptr<FrameComposer> composer_;
    FrameInputs inputs_;
    ComposedFrame picture_;
    std::vector<std::pair<std::size_t, std::uint32_t>> helmet_pixels_;
};

void use_offscreen_driver() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

void label(benchmark::State& state, const FrameComposer& composer) {
    state.SetLabel(std::to_string(composer.layout.world_width) + "x" +
                   std::to_string(composer.layout.world_height) + " " + composer.renderer->name());
}

// Times one of the bench's steps against the floor of the composed picture's size, after a
// first whole frame has set everything up.
template <typename Step>
void time_over_floor(benchmark::State& state, FrameBench& bench, Step step) {
    const FrameComposer& composer = bench.composer();
    bench_support::FrameFloor floor(composer.output_texture.width(),
                                    composer.output_texture.height());
    if (!bench_support::time_over_floor(state, floor, composer.workers.get(),
                                        [&] { return step(bench); })) {
        state.SkipWithError(platform::get_error().c_str());
    }
}

template <typename Step>
void time_step(benchmark::State& state, Step step) {
    use_offscreen_driver();
    FrameBench bench(displays[state.range(0)]);
    if (!bench.ready() || !bench.whole_frame()) {
        state.SkipWithError(platform::get_error().c_str());
        return;
    }
    time_over_floor(state, bench, step);
    label(state, bench.composer());
}

void BM_WholeGameFrame(benchmark::State& state) {
    time_step(state, [](FrameBench& bench) { return bench.whole_frame(); });
}
BENCHMARK(BM_WholeGameFrame)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WorldPassAlone(benchmark::State& state) {
    time_step(state, [](FrameBench& bench) { return bench.world_pass(); });
}
BENCHMARK(BM_WorldPassAlone)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);

// The steps after the world pass one by one, to see where a frame's time goes.
void BM_FrameStep(benchmark::State& state) {
    use_offscreen_driver();
    FrameBench bench(displays[state.range(0)]);
    if (!bench.ready() || !bench.whole_frame() || !bench.compose()) {
        state.SkipWithError(platform::get_error().c_str());
        return;
    }
    const auto step = state.range(1);
    time_over_floor(state, bench, [step](FrameBench& b) {
        return step == 0 ? b.compose() : step == 1 ? b.upload() : b.draw_and_present();
    });
    label(state, bench.composer());
    state.SetLabel(std::string(step == 0   ? "compose "
                               : step == 1 ? "upload "
                                           : "present ") +
                   std::to_string(bench.composer().layout.world_width));
}
BENCHMARK(BM_FrameStep)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvalen
