/*
 * Plays the lift ride as a state machine that elevator_step moves on once per presented frame.
 * Travel redraws an indexed canvas, the fades change only the brightness level, and each step
 * until the end converts both into the RGBA picture copied to the screen. ElevatorState carries
 * everything between frames, and LiftSoundTracker reads its moving flag after each step to start
 * and stop the sound. The drawing relies on the sizes that load_elevator checks.
 */
#include "cinematics/elevator_ride.hpp"

#include "audio/audio_output.hpp"
#include "audio/effects.hpp"
#include "cinematics/canvas_sprite.hpp"
#include "cinematics/cinematic_host.hpp"
#include "cinematics/cinematic_screen.hpp"
#include "formats/anm.hpp"

#include <algorithm>
#include <stdexcept>

namespace korvalen {
namespace {

constexpr int cabin_width = 97;
constexpr int cabin_height = 105;
constexpr int one_floor = 260;
constexpr int longer_trip = 460;
// Steps of 2 land exactly on 0 and 100, so each fade shows 51 levels: 0, 2 and so on to 100, then
// the reverse.
constexpr int fade_step = 2;

void invalid() {
    throw std::runtime_error("Invalid A_LEVEL resources");
}

void convert(ElevatorState& state) {
    convert_canvas(state.canvas, fade_palette(state.palette, state.level), state.rgba);
}

// Speeds are 16-bit and read unsigned: a brake past 0 reads as a huge speed that throws the
// cabin beyond its target in one frame, which ends the travel.
void travel(ElevatorState& state) {
    // The move uses the speed from before this frame's update, and v / 4 drops the remainder: the
    // first four frames of travel, with v from 0 to 3, leave the cabin where it is.
    const std::uint16_t v = state.speed;
    const int position = state.position;
    if (!state.going_back) {
        // On a 260 trip braking begins once the position has passed 120, and the travel ends at
        // 261, the first position beyond the target.
        const bool past_middle = position > state.target / 2 - 10;
        state.speed = static_cast<std::uint16_t>(past_middle ? v - 1 : v + 1);
        state.position = static_cast<std::int16_t>(position + v / 4);
        if (state.position > state.target) {
            state.state = 3;
        }
    } else {
        const bool before_middle = position >= state.start / 2 + 8;
        state.speed = static_cast<std::uint16_t>(before_middle ? v + 1 : (v < 3 ? 1 : v - 1));
        state.position = static_cast<std::int16_t>(position - v / 4);
        if (state.position <= state.target) {
            state.state = 3;
        }
    }
}

} // namespace

ElevatorResources load_elevator(const std::filesystem::path& data_folder) {
    AnmAnimation picture = load_vga(data_folder / "A_LEVEL.VGA");
    // draw_elevator copies the shaft into a canvas of cinematic_pixel_count entries without
    // checking, so a picture of another size has to be refused here.
    if (picture.frames.size() != 1 || picture.frames[0].size() != cinematic_pixel_count) {
        invalid();
    }
    SprBank bank = load_spr(data_folder / "A_LEVEL.SPR");
    if (bank.images.size() != 1) {
        throw std::runtime_error("A_LEVEL.SPR must contain one image");
    }
    SprImage& cabin = bank.images[0];
    if (cabin.width != cabin_width || cabin.height != cabin_height || cabin.anchor_x != 0 ||
        cabin.anchor_y != 0 || cabin.pixels.size() != std::size_t{cabin_width} * cabin_height) {
        invalid();
    }
    ElevatorResources resources;
    resources.palette = picture.palette;
    resources.palette[0] = 0x000000FFu;
    resources.shaft = std::move(picture.frames[0]);
    resources.cabin = std::move(cabin);
    return resources;
}

ElevatorState elevator_start(const ElevatorResources& resources, int floor_distance) {
    ElevatorState state;
    state.going_back = floor_distance < 0;
    const int length = floor_distance == 1 || floor_distance == -1 ? one_floor : longer_trip;
    state.start = static_cast<std::int16_t>(state.going_back ? length : 0);
    state.target = static_cast<std::int16_t>(state.going_back ? 0 : length);
    state.position = state.start;
    state.palette = resources.palette;
    state.canvas.assign(cinematic_pixel_count, 0);
    state.rgba.assign(cinematic_pixel_count, 0x000000FFu);
    draw_elevator(state, resources, state.position);
    convert(state);
    return state;
}

void draw_elevator(ElevatorState& state, const ElevatorResources& resources, int position) {
    std::copy(resources.shaft.begin(), resources.shaft.end(), state.canvas.begin());
    const int p = position;
    // Integer division places and sizes the cabin: the last four arguments are 81, 146, 69 and 74
    // at position 0, and 130, -36, 105 and 154 at 260. The second one is negative from position
    // 210 on.
    draw_scaled_sprite(state.canvas, resources.cabin, 81 + 19 * p / 100, 146 - 140 * p / 200,
                       69 + 28 * p / 200, 74 + 31 * p / 100);
}

void elevator_step(ElevatorState& state, const ElevatorResources& resources) {
    switch (state.state) {
    case 0:
        state.state = 1;
        break;
    case 1:
        // The level shown is the one prepared by the step before, so the first fade-in frame is
        // still at 0 and the cabin travels only after 100 has been shown.
        state.level = state.next_level;
        state.next_level += fade_step;
        if (state.next_level > 100) {
            state.moving = true;
            state.state = 2;
        }
        break;
    case 2:
        // Drawn before the move, so the position that ends the travel never reaches the canvas: a
        // forward 260 trip moves on to 261 but holds the picture of 260.
        draw_elevator(state, resources, state.position);
        travel(state);
        break;
    case 3:
        if (++state.hold >= elevator_hold_frames) {
            state.moving = false;
            // The fade-in left next_level at 102, so it is set back for the fade-out to begin at
            // full brightness.
            state.next_level = 100;
            state.state = 4;
        }
        break;
    case 4:
        state.level = state.next_level;
        state.next_level -= fade_step;
        // The step that shows level 0 also finishes the ride; it still reaches the conversion
        // below, so the darkest picture is produced.
        if (state.next_level < 0) {
            state.state = elevator_finished;
        }
        break;
    default:
        return;
    }
    convert(state);
}

ElevatorSounds elevator_sounds(AudioOutput& audio) {
    return {[&audio] { audio.play(elevator_lift_effect, play_plain); },
            [&audio] { audio.stop_all(); }};
}

void LiftSoundTracker::after_step(bool moving) {
    if (moving == heard_) {
        return;
    }
    heard_ = moving;
    const std::function<void()>& call = moving ? sounds_.play_lift : sounds_.stop_all;
    if (call) {
        call();
    }
}

void LiftSoundTracker::focus_changed(bool focused) {
    // Regained focus needs no action: with heard_ false, the next after_step with moving set plays
    // the lift again.
    if (focused) {
        return;
    }
    heard_ = false;
    if (sounds_.stop_all) {
        sounds_.stop_all();
    }
}

namespace {

// The game's voices stay silent on every way out of the ride, exceptions included.
class SilenceOnExit {
public:
    explicit SilenceOnExit(const ElevatorSounds& sounds) : sounds_(sounds) {}
    // A destructor is noexcept by default, so an exception from stop_all here would end the
    // program.
    ~SilenceOnExit() {
        if (sounds_.stop_all) {
            sounds_.stop_all();
        }
    }
    SilenceOnExit(const SilenceOnExit&) = delete;
    SilenceOnExit& operator=(const SilenceOnExit&) = delete;

private:
    const ElevatorSounds& sounds_;
};

} // namespace

CinematicResult play_elevator_cinematic(platform::Window& window, platform::Renderer& renderer,
                                        const std::filesystem::path& data_folder,
                                        int floor_distance, const ElevatorSounds& sounds) {
    return catch_cinematic_failure("Original elevator failed: %s", [&] {
        // Declared before the loading so that an exception thrown there also stops the voices on
        // its way out.
        const SilenceOnExit silence(sounds);
        if (sounds.stop_all) {
            sounds.stop_all();
        }
        const ElevatorResources resources = load_elevator(data_folder);
        ElevatorState state = elevator_start(resources, floor_distance);
        LiftSoundTracker lift(sounds);

        // Built with the paced timing rather than assigned to it: assigning over the default
        // alternative trips a false uninitialised-use warning in GCC 12.
        const CinematicHostOptions options{
            .timing = PacedFrames{},
            .picture = ScreenPicture::Rgba,
            .passes_key = nullptr,
            .on_event = nullptr,
            .focus = FocusSource::KeyboardFocus,
            .keyboard_on_restore = RendererStateGuard::Keyboard::Reset,
            .focus_changed = [&lift](bool focused) { lift.focus_changed(focused); },
        };
        CinematicScene scene;
        scene.step = [&](const SceneStep&) {
            elevator_step(state, resources);
            lift.after_step(state.moving);
        };
        scene.finished = [&] { return state.state == elevator_finished; };
        scene.draw = [&](CinematicScreen& screen) {
            std::copy(state.rgba.begin(), state.rgba.end(), screen.rgba.begin());
        };
        return run_cinematic(window, renderer, options, scene);
    });
}

} // namespace korvalen
