/*
 * Suspends play around the port menu and turns the menu's result into an EventOutcome for the
 * caller to act on. Sound, mouse and game clock are halted before the menu opens. Afterwards
 * settings, screens and input are brought up to date whatever the result, and only then is the
 * result looked at. A new game also runs the opening, which can itself end the game.
 */
#include "game/in_game_menu.hpp"

#include "cinematics/opening.hpp"
#include "interaction/terminals.hpp"
#include "platform/events.hpp"
#include "platform/input.hpp"
#include "platform/time.hpp"

namespace korvalen {
namespace {

// Clears the held keys and also the key events still queued, so that presses meant for a menu or
// cinematic do not reach play.
void forget_keys() {
    platform::reset_keyboard();
    platform::flush_events(platform::EventType::KeyDown, platform::EventType::KeyUp);
}

// The opening plays before the new game: a quit ends the game, a failure too with exit code 1.
void play_new_game_opening(InGameMenuContext& context, EventOutcome& outcome) {
    context.audio.stop_all();
    const float gain = static_cast<float>(context.settings.master_volume) / 100.0f;
    const CinematicResult opening =
        play_opening(context.window, context.renderer, context.data_folder, gain);
    if (opening == CinematicResult::QuitRequested || opening == CinematicResult::Failed) {
        context.exit_code = opening == CinematicResult::Failed ? 1 : context.exit_code;
        outcome.running = false;
    } else {
        outcome.restart = true;
    }
    // Stamped again because the opening has used up time since run_in_game_menu took its own
    // stamp.
    context.session.last_frame_ms = platform::ticks_ms();
    forget_keys();
}

} // namespace

void run_in_game_menu(InGameMenuContext& context, EventOutcome& outcome) {
    GameSession& session = context.session;
    // The dead keep their death sound playing behind the menu.
    if (alive(session.player)) {
        context.audio.stop_all();
        forget_keys();
    }
    context.audio.pause(true);
    context.input.release_mouse();
    // Nothing below sets the mover running again, so its clock is still stopped on return.
    session.mover.set_running(false, platform::ticks_ns());

    const MenuOutcome menu =
        run_port_menu(context.window, context.renderer, context.data_folder, true, context.settings,
                      context.settings_path, &context.audio, context.options);

    // The volume setting is a percentage: 80 becomes a gain of 0.8.
    context.audio.set_volume(static_cast<float>(context.settings.master_volume) / 100.0f);
    context.audio.pause(false);
    session.colored_lights = context.settings.colored_lights;
    context.input.set_control_scheme(context.settings.classic_controls ? ControlScheme::Classic
                                                                       : ControlScheme::Modern);
    session.modal.reset();
    close_interaction(session.interaction); // the whole game's terminal flags stay
    context.input.reset_input();
    forget_keys();
    session.last_frame_ms = platform::ticks_ms();

    switch (menu.result) {
    case MenuResult::Exit:
        outcome.running = false;
        break;
    case MenuResult::Failure:
        context.exit_code = 1;
        outcome.running = false;
        break;
    case MenuResult::Continuation:
        // Without a continuation or a loaded level the choice is dropped and the outcome stays as
        // it came in.
        if (menu.continuation && session.level_file) {
            outcome.continuation = menu.continuation;
            outcome.restart = true;
        }
        break;
    case MenuResult::NewGame:
        play_new_game_opening(context, outcome);
        break;
    default:
        // Back to the game; a continuation from here arrives with level changes.
        break;
    }
}

} // namespace korvalen
