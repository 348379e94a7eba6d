/*
 * Moves events from SDL2's queue into the engine's own and keeps the input state in step. Each
 * SDL2 event passes through translate_event into the hub, where enqueue applies it to the input
 * state before queuing it, so the state can be ahead of the event a caller polls next. Pushed
 * events with an SDL2 form take that same route; the others join the hub's queue directly. Some
 * callers hold the hub's mutex while draining, which locks it again, so it must allow nested
 * locking by one thread.
 */
#include "platform/events.hpp"

#include "platform/event_hub.hpp"
#include "platform/event_translate.hpp"
#include "platform/sdl_internal.hpp"
#include "platform/time.hpp"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace korvalen::platform {
namespace internal {
namespace {

// Modifier bits copied from key events as reported. Shift, Ctrl, Alt and Gui are left out because
// mod_state() derives them from the held keys.
constexpr Keymod lock_keymods = Keymod::Num | Keymod::Caps | Keymod::Mode | Keymod::Scroll;

void apply_key(InputState& input, const Event& event) {
    // A scancode outside the table changes no key, but its lock bits are still taken.
    const auto index = static_cast<std::size_t>(event.key.scancode);
    if (index < input.keys.size()) {
        input.keys[index] = event.type == EventType::KeyDown;
    }
    input.lock_mods = event.key.mod & lock_keymods;
}

void apply_input(InputState& input, const Event& event) {
    switch (event.type) {
    case EventType::KeyDown:
    case EventType::KeyUp:
        apply_key(input, event);
        break;
    case EventType::MouseButtonDown:
        input.mouse_buttons |= mouse_button_mask(event.button.button);
        input.mouse = {event.button.x, event.button.y};
        break;
    case EventType::MouseButtonUp:
        input.mouse_buttons &= ~mouse_button_mask(event.button.button);
        input.mouse = {event.button.x, event.button.y};
        break;
    case EventType::MouseMotion:
        input.mouse = {event.motion.x, event.motion.y};
        input.relative.x += event.motion.xrel;
        input.relative.y += event.motion.yrel;
        break;
    case EventType::ControllerAdded:
        input.controllers.try_emplace(event.controller.controller);
        break;
    case EventType::ControllerRemoved:
        input.controllers.erase(event.controller.controller);
        break;
    case EventType::ControllerButtonDown:
    case EventType::ControllerButtonUp:
        if (static_cast<std::size_t>(event.controller.button) < controller_button_count) {
            input.controllers[event.controller.controller]
                .buttons[static_cast<std::size_t>(event.controller.button)] =
                event.type == EventType::ControllerButtonDown;
        }
        break;
    case EventType::ControllerAxisMotion:
        if (static_cast<std::size_t>(event.controller.axis) < controller_axis_count) {
            input.controllers[event.controller.controller]
                .axes[static_cast<std::size_t>(event.controller.axis)] = event.controller.value;
        }
        break;
    case EventType::WindowFocusGained:
        input.focus_window = event.window_id;
        break;
    case EventType::WindowFocusLost:
        // If the gain for window 2 is queued before the loss for window 1, the late loss must not
        // clear window 2.
        if (input.focus_window == event.window_id) {
            input.focus_window = 0;
        }
        break;
    default:
        break;
    }
}

} // namespace

void EventHub::reset() {
    const std::lock_guard lock(mutex);
    queue.clear();
    input = {};
    // The system closed its controllers with the subsystem; closing them again would touch freed
    // records.
    for (auto& [id, controller] : open_controllers) {
        static_cast<void>(controller.release());
    }
    open_controllers.clear();
    pixel_sizes.clear();
    // Left at its old value, this floor would lift the earlier stamps of a restarted clock up to
    // it.
    last_system_timestamp = 0;
}

void EventHub::enqueue(Event event) {
    // The state is updated first because the event is moved from on the next line. The caller must
    // already hold the mutex.
    apply_input(input, event);
    queue.push_back(std::move(event));
}

std::uint32_t EventHub::sole_renderer_window() const {
    return renderer_windows.size() == 1 ? renderer_windows.begin()->first : 0;
}

EventHub& hub() {
    static EventHub instance;
    return instance;
}

void drain_system_queue() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        return;
    }
    EventHub& events = hub();
    const std::lock_guard lock(events.mutex);
    // One reading serves the whole drain, so its events are all converted against the same pair of
    // clocks.
    const Clock clock = read_clock();
    std::array<SDL_Event, 64> batch;
    std::vector<Event> translated;
    int count = 0;
    // SDL_GETEVENT removes up to 64 events a call without pumping; the loop ends on an empty queue
    // (0) or an error (negative).
    while ((count = SDL_PeepEvents(batch.data(), static_cast<int>(batch.size()), SDL_GETEVENT,
                                   SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
        for (int i = 0; i < count; ++i) {
            translated.clear();
            translate_event(batch[static_cast<std::size_t>(i)], clock, events, translated);
            for (Event& event : translated) {
                // Millisecond stamps moved onto our clock may wobble by a fraction of a
                // millisecond; queue order is the true order.
                event.timestamp_ns = std::max(event.timestamp_ns, events.last_system_timestamp);
                // The stamp becomes the floor for the next event: after 5,400,000 ns, one
                // converted to 5,000,000 is raised to 5,400,000.
                events.last_system_timestamp = event.timestamp_ns;
                events.enqueue(std::move(event));
            }
        }
    }
}

} // namespace internal

void pump_events() {
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0) {
        SDL_PumpEvents();
    }
    internal::drain_system_queue();
}

bool poll_event(Event& event) {
    pump_events();
    internal::EventHub& events = internal::hub();
    const std::lock_guard lock(events.mutex);
    // With nothing pending, the caller's event is left untouched.
    if (events.queue.empty()) {
        return false;
    }
    event = std::move(events.queue.front());
    events.queue.pop_front();
    return true;
}

bool push_event(const Event& event) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        return internal::fail("The event system is not running");
    }
    std::vector<SDL_Event> sdl_events;
    if (internal::to_sdl_events(event, internal::read_clock(), sdl_events)) {
        // This only queues the events in SDL2; the input state follows when a later drain brings
        // them back.
        return internal::sdl_ok(SDL_PeepEvents(
            sdl_events.data(), static_cast<int>(sdl_events.size()), SDL_ADDEVENT, 0, 0));
    }
    // No SDL2 counterpart: join our queue directly, behind everything SDL2 already holds.
    internal::EventHub& events = internal::hub();
    // Held across the drain and the enqueue, so no other thread can append to our queue between
    // them.
    const std::lock_guard lock(events.mutex);
    internal::drain_system_queue();
    Event copy = event;
    if (copy.timestamp_ns == 0) {
        copy.timestamp_ns = ticks_ns();
    }
    events.enqueue(std::move(copy));
    return true;
}

void flush_events(EventType first, EventType last) {
    internal::drain_system_queue();
    internal::EventHub& events = internal::hub();
    const std::lock_guard lock(events.mutex);
    // The drain above lets the range also catch events still waiting in SDL2. Both ends are
    // included, and nothing goes if first is above last.
    std::erase_if(events.queue, [first, last](const Event& event) {
        return event.type >= first && event.type <= last;
    });
}

void flush_event(EventType type) {
    flush_events(type, type);
}

} // namespace korvalen::platform
