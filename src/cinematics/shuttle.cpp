/*
 * Runs the yes/no dialogue in the hangar and, once the player has boarded, the flight after it.
 * Key events collect in a pending input, boarding_step takes that input with the elapsed time, and
 * boarding_draw turns the resulting BoardingView into canvas indices and a palette. The view keeps
 * two states apart: `state` changes as soon as an answer is confirmed, while `displayed` is what
 * is drawn and may follow only once the picture has faded to black.
 */
#include "cinematics/shuttle.hpp"

#include "cinematics/canvas_sprite.hpp"
#include "cinematics/cinematic_host.hpp"
#include "cinematics/cinematic_screen.hpp"
#include "cinematics/dialogue_keys.hpp"
#include "cinematics/dos_clock.hpp"
#include "cinematics/palette_scale.hpp"
#include "formats/anm.hpp"
#include "platform/input.hpp"
#include "text/cinematic_text.hpp"
#include "text/localization.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace korvalen {
namespace {

constexpr std::size_t cabin_image = 88; // image 89
constexpr std::size_t font_images = 69;
constexpr int cabin_y = 39;
// Serves as both the length of a blink and the rate at which blink_clock runs per second, so one
// blink lasts a second whatever the value. The chosen answer shows below tick 80 and is gone from
// 80 on.
constexpr double blink_period_ticks = 160.0;
constexpr int fade_per_retrace = 2;

// Demands exactly one frame of the cinematic's pixel count, because boarding_draw copies the whole
// picture into the canvas without looking at its size.
std::vector<std::uint8_t> one_frame(const AnmAnimation& picture) {
    if (picture.frames.size() != 1 || picture.frames[0].size() != cinematic_pixel_count) {
        throw std::runtime_error("Incomplete boarding resources");
    }
    return picture.frames[0];
}

bool holds_launch_card(const BoardingContext& context) {
    return std::ranges::find(context.held_objects, shuttle_launch_card) !=
           context.held_objects.end();
}

// The card is tested before the station's security, so a player without it is told about the card
// even while security is on. With the card held and all_security_off false, yes gives
// RefusedWhileSecured. From a refusal either answer leads to Left, so the next confirm closes the
// dialogue.
BoardingState answer(BoardingState state, bool yes, const BoardingContext& context) {
    switch (state) {
    case BoardingState::FirstQuestion:
        return yes ? BoardingState::SecondQuestion : BoardingState::Left;
    case BoardingState::SecondQuestion:
        if (!yes) {
            return BoardingState::Left;
        }
        if (!holds_launch_card(context)) {
            return BoardingState::RefusedWithoutCard;
        }
        return context.all_security_off ? BoardingState::Boarded
                                        : BoardingState::RefusedWhileSecured;
    default:
        return BoardingState::Left;
    }
}

// Boarded ends the dialogue at once, with no fade. A refusal only swaps the text over the same
// interior, so `displayed` changes directly and the fade stays Steady, ready for the confirm that
// leaves. SecondQuestion and Left first fade the old picture out, and on_retrace does the rest.
void confirm(BoardingView& view, const BoardingContext& context) {
    view.state = answer(view.state, view.yes, context);
    switch (view.state) {
    case BoardingState::Boarded:
        view.finished = true;
        break;
    case BoardingState::RefusedWithoutCard:
    case BoardingState::RefusedWhileSecured:
        view.displayed = view.state;
        break;
    default:
        view.fade = BoardingFade::Out;
        break;
    }
}

void on_retrace(BoardingView& view) {
    if (view.fade == BoardingFade::In) {
        view.brightness = std::min(100, view.brightness + fade_per_retrace);
        if (view.brightness == 100) {
            view.fade = BoardingFade::Steady;
        }
    } else if (view.fade == BoardingFade::Out) {
        view.brightness -= fade_per_retrace;
        // Going out from 100, brightness passes 98, 96 and so on down to 2, returning here each
        // time; the fiftieth retrace makes it 0 and falls through. The picture can then be
        // exchanged unseen, and the fade In starts from black.
        if (view.brightness >= fade_per_retrace) {
            return;
        }
        if (view.state == BoardingState::SecondQuestion) {
            view.displayed = BoardingState::SecondQuestion;
            view.yes = true;
            view.fade = BoardingFade::In;
            view.blink_clock = 0.0;
        } else {
            view.finished = true;
        }
    }
}

// A centred line of the executable's English (or its translation), never clamped to the
// screen's left edge: a line wider than the screen is cut on both sides.
void draw_line(std::vector<std::uint8_t>& canvas, const BoardingResources& resources,
               const char* key, const std::string& english, int y, int language) {
    draw_localized_line(canvas, resources.font, key, english, y, english.size(), language,
                        WideLine::StartsLeftOfScreen);
}

} // namespace

BoardingResources load_boarding(const std::filesystem::path& data_folder) {
    BoardingResources resources;
    const AnmAnimation hangar = load_vga(data_folder / "NAV_HANG.VGA");
    const AnmAnimation interior = load_vga(data_folder / "NAV_INTE.VGA");
    resources.hangar = one_frame(hangar);
    resources.hangar_palette = hangar.palette;
    resources.interior = one_frame(interior);
    resources.interior_palette = interior.palette;
    const std::vector<SprImage> instruments = load_spr(data_folder / "NAV_INS2.SPR").images;
    resources.font = load_spr(data_folder / "CON_VUET.SPR").images;
    if (instruments.size() <= cabin_image || resources.font.size() < font_images) {
        throw std::runtime_error("Incomplete boarding resources");
    }
    resources.cabin = instruments[cabin_image];
    resources.texts = load_boarding_texts(korvalen_exe_path(data_folder));
    return resources;
}

BoardingView boarding_start(BoardingState state, int language) {
    BoardingView view;
    view.state = state;
    view.displayed = state;
    view.language = language;
    return view;
}

// Input comes before time: a confirm counts even in a step of zero seconds, and a direction in the
// same step is applied first, so it decides what is confirmed. Input during a fade is dropped, not
// kept for later.
void boarding_step(BoardingView& view, const BoardingContext& context, double seconds,
                   const BoardingInput& input) {
    if (view.finished) {
        return;
    }
    if (view.fade == BoardingFade::Steady) {
        if (input.direction != 0) {
            view.yes = input.direction > 0;
        }
        if (input.confirm) {
            confirm(view, context);
            if (view.finished) {
                return;
            }
        }
    }
    // An infinite step would keep the retrace loop going without end on a Steady picture, and a
    // NaN would stick in both clocks.
    if (!std::isfinite(seconds) || seconds <= 0.0) {
        return;
    }
    view.blink_clock =
        std::fmod(view.blink_clock + seconds * blink_period_ticks, blink_period_ticks);
    view.retrace_clock += seconds * retraces_per_second;
    // A long step catches up on each retrace it covers: 2.5 of them call on_retrace twice and
    // leave 0.5 for the next step.
    while (view.retrace_clock >= 1.0 && !view.finished) {
        view.retrace_clock -= 1.0;
        on_retrace(view);
    }
}

void boarding_draw(const BoardingView& view, const BoardingResources& resources,
                   std::vector<std::uint8_t>& canvas, CinematicPalette& palette) {
    // Picked by `displayed`, since `state` may already be the second question while the hangar is
    // still fading out.
    const bool hangar = view.displayed == BoardingState::FirstQuestion;
    const std::vector<std::uint8_t>& picture = hangar ? resources.hangar : resources.interior;
    std::copy(picture.begin(), picture.end(), canvas.begin());
    if (!hangar) {
        draw_scaled_sprite(canvas, resources.cabin, 0, cabin_y, resources.cabin.width,
                           resources.cabin.height);
    }
    const BoardingTexts& texts = resources.texts;
    const int language = view.language;
    switch (view.displayed) {
    case BoardingState::FirstQuestion:
    case BoardingState::SecondQuestion: {
        const bool first = view.displayed == BoardingState::FirstQuestion;
        draw_line(canvas, resources, first ? "shuttle.prompt.01" : "shuttle.prompt.02",
                  first ? texts[0] : texts[3], 20, language);
        // The chosen answer blinks and the other stays on: at blink_clock 100 with yes chosen,
        // only the no line is drawn.
        const bool hidden = view.blink_clock >= blink_period_ticks / 2;
        if (!(hidden && view.yes)) {
            draw_line(canvas, resources, "comm.yes", texts[1], 30, language);
        }
        if (!(hidden && !view.yes)) {
            draw_line(canvas, resources, "comm.no", texts[2], 40, language);
        }
        break;
    }
    case BoardingState::RefusedWithoutCard:
        draw_line(canvas, resources, "shuttle.prompt.03", texts[4], 20, language);
        break;
    case BoardingState::RefusedWhileSecured:
        draw_line(canvas, resources, "shuttle.prompt.04", texts[5], 20, language);
        break;
    default:
        break;
    }
    palette = scale_palette(hangar ? resources.hangar_palette : resources.interior_palette,
                            view.brightness);
}

CinematicResult play_shuttle_boarding(platform::Window& window, platform::Renderer& renderer,
                                      const std::filesystem::path& data_folder,
                                      BoardingState& state, const BoardingContext& context) {
    return catch_cinematic_failure("Shuttle boarding failed: %s", [&] {
        const BoardingResources resources = load_boarding(data_folder);
        const int language = current_language_known() ? current_language() : 1;
        BoardingView view = boarding_start(state, language);
        const std::uint32_t window_id = window.id();
        DialogueKeys keys = dialogue_keys_start(platform::keyboard_focus() == window_id,
                                                platform::is_key_down(platform::Scancode::Space) ||
                                                    platform::is_key_down(platform::Scancode::E));
        BoardingInput pending;

        CinematicHostOptions options;
        options.focus = FocusSource::KeyboardFocus;
        options.keyboard_on_restore = RendererStateGuard::Keyboard::Reset;
        options.on_event = [&](const platform::Event& event) {
            const DialogueKeyEvent key = dialogue_key_event(keys, event, window_id);
            // Several events can arrive between two steps. The last direction other than 0 wins
            // and a confirm stays set, so an event carrying neither cannot erase an earlier press.
            if (key.direction != 0) {
                pending.direction = key.direction;
            }
            pending.confirm = pending.confirm || key.confirm;
        };
        CinematicScene scene;
        scene.step = [&](const SceneStep& step) {
            // The exchange empties the pending input, so one press acts in one step at most. The
            // caller's state is updated on each step, which keeps it current even if the player
            // quits in mid-dialogue.
            boarding_step(view, context, step.seconds, std::exchange(pending, {}));
            state = view.state;
        };
        scene.finished = [&] { return view.finished; };
        scene.draw = [&](CinematicScreen& screen) {
            boarding_draw(view, resources, screen.canvas, screen.palette);
        };
        return run_cinematic(window, renderer, options, scene);
    });
}

ShuttleOutcome play_shuttle(platform::Window& window, platform::Renderer& renderer,
                            const std::filesystem::path& data_folder,
                            const BoardingContext& context, float gain) {
    BoardingState state = BoardingState::FirstQuestion;
    ShuttleOutcome outcome;
    outcome.result = play_shuttle_boarding(window, renderer, data_folder, state, context);
    if (outcome.result != CinematicResult::Finished || state != BoardingState::Boarded) {
        return outcome;
    }
    outcome.result = play_shuttle_flight(window, renderer, data_folder, false, gain);
    outcome.left = outcome.result == CinematicResult::Finished;
    return outcome;
}

} // namespace korvalen
