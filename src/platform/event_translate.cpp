/*
 * Converts events between SDL2's form and the engine's, in both directions. translate_event()
 * stamps a base event, picks a helper by SDL type and appends what results to out; to_sdl_events()
 * does the reverse for pushed events. Both take a Clock from read_clock() to move timestamps
 * between SDL's milliseconds and the engine's nanoseconds. Translation also updates the hub's
 * pixel sizes and open controllers, but leaves its input state alone. It takes no lock itself, so
 * the caller must hold the hub's mutex.
 */
#include "platform/event_translate.hpp"

#include "platform/log.hpp"
#include "platform/time.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace korvalen::platform::internal {
namespace {

constexpr std::uint64_t ns_per_ms = 1'000'000;

// SDL2 stamps events with its own millisecond tick; what we keep is the event's age, moved onto
// our nanosecond clock.
std::uint64_t timestamp_from_sdl(Uint32 event_ms, const Clock& clock) {
    // The unsigned subtraction stays right when the 32-bit tick wraps: now_ms 5 and event_ms
    // 4294967291 give an age of 10. Reading the result as signed lets an event stamped after the
    // clock was read show up as a negative age.
    const auto age_ms = static_cast<std::int32_t>(clock.now_ms - event_ms);
    if (age_ms < 0) {
        // An age of -3 lands 3,000,000 ns after now_ns. Widening before the negation matters
        // because the smallest 32-bit value has no positive counterpart.
        return clock.now_ns +
               static_cast<std::uint64_t>(-static_cast<std::int64_t>(age_ms)) * ns_per_ms;
    }
    const std::uint64_t age_ns = static_cast<std::uint64_t>(age_ms) * ns_per_ms;
    // An event older than the nanosecond clock itself is held at 0, since the unsigned subtraction
    // would otherwise wrap to a huge time.
    return clock.now_ns > age_ns ? clock.now_ns - age_ns : 0;
}

// The reverse of timestamp_from_sdl(), with 0 taken to mean "now". Division drops the part below a
// millisecond, so an age of 2.5 ms becomes 2. A timestamp in the future gives a negative age, and
// the wrapping subtraction turns it into a later tick: -3 yields now_ms + 3.
Uint32 timestamp_to_sdl(std::uint64_t timestamp_ns, const Clock& clock) {
    if (timestamp_ns == 0) {
        return clock.now_ms;
    }
    const auto age_ms =
        (static_cast<std::int64_t>(clock.now_ns) - static_cast<std::int64_t>(timestamp_ns)) /
        static_cast<std::int64_t>(ns_per_ms);
    return clock.now_ms - static_cast<Uint32>(age_ms);
}

// One row is read both ways, by translate_window() and by window_to_sdl(), so a new window event
// needs only a new row unless its data must be adjusted too.
struct WindowEventPair {
    Uint8 sdl;
    EventType ours;
};

// SIZE_CHANGED is every size change; SDL2's RESIZED (external resizes only) repeats it.
constexpr WindowEventPair window_events[] = {
    {SDL_WINDOWEVENT_SHOWN, EventType::WindowShown},
    {SDL_WINDOWEVENT_HIDDEN, EventType::WindowHidden},
    {SDL_WINDOWEVENT_EXPOSED, EventType::WindowExposed},
    {SDL_WINDOWEVENT_MOVED, EventType::WindowMoved},
    {SDL_WINDOWEVENT_SIZE_CHANGED, EventType::WindowResized},
    {SDL_WINDOWEVENT_MINIMIZED, EventType::WindowMinimized},
    {SDL_WINDOWEVENT_MAXIMIZED, EventType::WindowMaximized},
    {SDL_WINDOWEVENT_RESTORED, EventType::WindowRestored},
    {SDL_WINDOWEVENT_ENTER, EventType::WindowMouseEnter},
    {SDL_WINDOWEVENT_LEAVE, EventType::WindowMouseLeave},
    {SDL_WINDOWEVENT_FOCUS_GAINED, EventType::WindowFocusGained},
    {SDL_WINDOWEVENT_FOCUS_LOST, EventType::WindowFocusLost},
    {SDL_WINDOWEVENT_CLOSE, EventType::WindowCloseRequested},
    {SDL_WINDOWEVENT_DISPLAY_CHANGED, EventType::WindowDisplayChanged},
};

// Appends nothing for an event without a row in the table, normally one event, and two when a
// resize also changed the pixel size. WindowResized then comes before WindowPixelSizeChanged.
void translate_window(const SDL_WindowEvent& in, Event event, EventHub& hub,
                      std::vector<Event>& out) {
    bool known = false;
    for (const WindowEventPair& pair : window_events) {
        if (pair.sdl == in.event) {
            event.type = pair.ours;
            known = true;
        }
    }
    if (!known) {
        return;
    }
    event.window = {in.data1, in.data2};
    if (event.type == EventType::WindowDisplayChanged) {
        event.window.data1 = in.data1 + 1; // display ids count from 1
    }
    out.push_back(event);
    if (event.type != EventType::WindowResized) {
        return;
    }
    SDL_Window* window = SDL_GetWindowFromID(in.windowID);
    // The window may be gone by the time its event is translated; the resize is still reported,
    // but no pixel size can be read.
    if (window == nullptr) {
        return;
    }
    Size pixels;
    SDL_GetWindowSizeInPixels(window, &pixels.width, &pixels.height);
    const auto previous = hub.pixel_sizes.find(in.windowID);
    // Must be worked out before the next line, which overwrites the entry that previous points to.
    // A window without an entry only gets its size recorded: the pixel event needs an older,
    // different size, such as 800x600 before 1600x1200.
    const bool changed = previous != hub.pixel_sizes.end() && previous->second != pixels;
    hub.pixel_sizes[in.windowID] = pixels;
    if (changed) {
        event.type = EventType::WindowPixelSizeChanged;
        event.window = {pixels.width, pixels.height};
        out.push_back(event);
    }
}

// The scancode and modifier numbers are cast without a lookup, so Scancode and Keymod have to keep
// SDL2's values.
Event translate_key(const SDL_KeyboardEvent& in, Event event) {
    event.type = in.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
    event.window_id = in.windowID;
    event.key.scancode = static_cast<Scancode>(in.keysym.scancode);
    // Every key the engine names has the same virtual-key number in both numberings.
    event.key.key = static_cast<Keycode>(static_cast<std::uint32_t>(in.keysym.sym));
    event.key.mod = static_cast<Keymod>(in.keysym.mod);
    event.key.down = in.state == SDL_PRESSED;
    event.key.repeat = in.repeat != 0;
    return event;
}

Event translate_button(const SDL_MouseButtonEvent& in, Event event) {
    event.type =
        in.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseButtonDown : EventType::MouseButtonUp;
    event.window_id = in.windowID;
    event.button = {in.button, in.state == SDL_PRESSED, in.clicks, static_cast<float>(in.x),
                    static_cast<float>(in.y)};
    return event;
}

Event translate_motion(const SDL_MouseMotionEvent& in, Event event) {
    event.type = EventType::MouseMotion;
    event.window_id = in.windowID;
    event.motion = {in.state, static_cast<float>(in.x), static_cast<float>(in.y),
                    static_cast<float>(in.xrel), static_cast<float>(in.yrel)};
    return event;
}

// The precise amounts keep fractions of a wheel step. A flipped direction is only flagged; the
// amounts keep the sign SDL gave them.
Event translate_wheel(const SDL_MouseWheelEvent& in, Event event) {
    event.type = EventType::MouseWheel;
    event.window_id = in.windowID;
    event.wheel = {in.preciseX, in.preciseY, in.direction == SDL_MOUSEWHEEL_FLIPPED,
                   static_cast<float>(in.mouseX), static_cast<float>(in.mouseY)};
    return event;
}

float axis_value(Sint16 value) {
    // The negative side reaches one step further, -32768 / 32767 being just under -1, so the clamp
    // keeps the range even at -1 to 1.
    return std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
}

// Opens the controller a device index names; nothing is reported for one already open (the
// system announces those again when support starts).
void controller_added(const SDL_ControllerDeviceEvent& in, Event event, EventHub& hub,
                      std::vector<Event>& out) {
    if (!hub.controllers_enabled) {
        return;
    }
    // Here which is a device index, which can shift as devices come and go. In the removal, button
    // and axis events it is the instance id, so that id is the key in open_controllers.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(in.which);
    if (id < 0 || hub.open_controllers.contains(static_cast<std::uint32_t>(id))) {
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(in.which);
    if (controller == nullptr) {
        log_warn("Controller not opened: %s", SDL_GetError());
        return;
    }
    const char* name = SDL_GameControllerName(controller);
    log("Controller connected: %s", name != nullptr ? name : "(unnamed)");
    // The map entry owns the controller from here on and closes it through SdlControllerDeleter.
    hub.open_controllers[static_cast<std::uint32_t>(id)].reset(controller);
    event.type = EventType::ControllerAdded;
    event.controller.controller = static_cast<std::uint32_t>(id);
    out.push_back(event);
}

void controller_removed(const SDL_ControllerDeviceEvent& in, Event event, EventHub& hub,
                        std::vector<Event>& out) {
    const auto id = static_cast<std::uint32_t>(in.which);
    // Erasing the entry closes the controller. If no entry existed, no ControllerAdded was
    // reported for this id, so no removal is reported either.
    if (hub.open_controllers.erase(id) == 0) {
        return;
    }
    log("Controller disconnected");
    event.type = EventType::ControllerRemoved;
    event.controller.controller = id;
    out.push_back(event);
}

void translate_controller_button(const SDL_ControllerButtonEvent& in, Event event,
                                 std::vector<Event>& out) {
    // Lets through 0 to 14, the values ControllerButton has names for, which keeps the cast below
    // and later array indexing in range.
    if (in.button >= controller_button_count) {
        return; // paddles, touchpads and the like: nothing uses them
    }
    const bool down = in.type == SDL_CONTROLLERBUTTONDOWN;
    event.type = down ? EventType::ControllerButtonDown : EventType::ControllerButtonUp;
    event.controller.controller = static_cast<std::uint32_t>(in.which);
    event.controller.button = static_cast<ControllerButton>(in.button);
    event.controller.down = down;
    out.push_back(event);
}

void translate_controller_axis(const SDL_ControllerAxisEvent& in, Event event,
                               std::vector<Event>& out) {
    // As with the buttons, only 0 to 5 can be cast to ControllerAxis and used as an index.
    if (in.axis >= controller_axis_count) {
        return;
    }
    event.type = EventType::ControllerAxisMotion;
    event.controller.controller = static_cast<std::uint32_t>(in.which);
    event.controller.axis = static_cast<ControllerAxis>(in.axis);
    event.controller.value = axis_value(in.value);
    out.push_back(event);
}

Event translate_text(const SDL_TextInputEvent& in, Event event) {
    event.type = EventType::TextInput;
    event.window_id = in.windowID;
    event.text = in.text;
    return event;
}

} // namespace

// The two times must be read together: timestamps are converted by their distance from this pair,
// so a gap between the readings would shift every result.
Clock read_clock() {
    Clock clock;
    clock.now_ms = SDL_GetTicks();
    clock.now_ns = ticks_ns();
    return clock;
}

void translate_event(const SDL_Event& in, const Clock& clock, EventHub& hub,
                     std::vector<Event>& out) {
    Event event;
    event.timestamp_ns = timestamp_from_sdl(in.common.timestamp, clock);
    switch (in.type) {
    case SDL_QUIT:
        event.type = EventType::Quit;
        out.push_back(event);
        break;
    case SDL_WINDOWEVENT:
        event.window_id = in.window.windowID;
        translate_window(in.window, event, hub, out);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.push_back(translate_key(in.key, event));
        break;
    case SDL_TEXTINPUT:
        out.push_back(translate_text(in.text, event));
        break;
    case SDL_MOUSEMOTION:
        out.push_back(translate_motion(in.motion, event));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out.push_back(translate_button(in.button, event));
        break;
    case SDL_MOUSEWHEEL:
        out.push_back(translate_wheel(in.wheel, event));
        break;
    case SDL_CONTROLLERDEVICEADDED:
        controller_added(in.cdevice, event, hub, out);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        controller_removed(in.cdevice, event, hub, out);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        translate_controller_button(in.cbutton, event, out);
        break;
    case SDL_CONTROLLERAXISMOTION:
        translate_controller_axis(in.caxis, event, out);
        break;
    case SDL_RENDER_DEVICE_RESET:
        event.type = EventType::RenderDeviceReset;
        // SDL's reset event names no window, so the hub supplies the only one with a renderer, or
        // 0 when that is not clear.
        event.window_id = hub.sole_renderer_window();
        out.push_back(event);
        break;
    default:
        break;
    }
}

namespace {

// Returns false and leaves out untouched when the type has no row in the table. Display ids go
// back to SDL's count from 0, so id 2 is sent as 1.
bool window_to_sdl(const Event& in, SDL_Event& out) {
    for (const WindowEventPair& pair : window_events) {
        if (pair.ours == in.type) {
            out.type = SDL_WINDOWEVENT;
            out.window.windowID = in.window_id;
            out.window.event = pair.sdl;
            out.window.data1 = in.window.data1;
            out.window.data2 = in.window.data2;
            if (in.type == EventType::WindowDisplayChanged) {
                out.window.data1 = in.window.data1 - 1;
            }
            return true;
        }
    }
    return false;
}

Sint32 to_int(float value) {
    // Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<Sint32>(std::lround(value));
}

void key_to_sdl(const Event& in, SDL_Event& out) {
    out.type = in.type == EventType::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
    out.key.windowID = in.window_id;
    // The state follows the event type and not in.key.down, so the two SDL fields cannot
    // contradict each other.
    out.key.state = in.type == EventType::KeyDown ? SDL_PRESSED : SDL_RELEASED;
    out.key.repeat = in.key.repeat ? 1 : 0;
    out.key.keysym.scancode = static_cast<SDL_Scancode>(in.key.scancode);
    out.key.keysym.sym = static_cast<SDL_Keycode>(in.key.key);
    out.key.keysym.mod = static_cast<Uint16>(in.key.mod);
}

void button_to_sdl(const Event& in, SDL_Event& out) {
    const bool down = in.type == EventType::MouseButtonDown;
    out.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    out.button.windowID = in.window_id;
    out.button.button = in.button.button;
    out.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    out.button.clicks = in.button.clicks;
    out.button.x = to_int(in.button.x);
    out.button.y = to_int(in.button.y);
}

void motion_to_sdl(const Event& in, SDL_Event& out) {
    out.type = SDL_MOUSEMOTION;
    out.motion.windowID = in.window_id;
    out.motion.state = in.motion.state;
    out.motion.x = to_int(in.motion.x);
    out.motion.y = to_int(in.motion.y);
    out.motion.xrel = to_int(in.motion.xrel);
    out.motion.yrel = to_int(in.motion.yrel);
}

void wheel_to_sdl(const Event& in, SDL_Event& out) {
    out.type = SDL_MOUSEWHEEL;
    out.wheel.windowID = in.window_id;
    out.wheel.x = to_int(in.wheel.x);
    out.wheel.y = to_int(in.wheel.y);
    // translate_wheel() reads these precise fields, so a step of 0.25 survives the way through SDL
    // although the whole-number field above rounds it to 0.
    out.wheel.preciseX = in.wheel.x;
    out.wheel.preciseY = in.wheel.y;
    out.wheel.direction = in.wheel.flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    out.wheel.mouseX = to_int(in.wheel.mouse_x);
    out.wheel.mouseY = to_int(in.wheel.mouse_y);
}

// Splits at character boundaries so that no event holds half a UTF-8 sequence.
void text_to_sdl(const Event& in, SDL_Event first, std::vector<SDL_Event>& out) {
    // One byte of SDL's fixed text array is kept for the terminating null.
    constexpr std::size_t capacity = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;
    std::string_view rest = in.text;
    while (!rest.empty()) {
        std::size_t length = std::min(rest.size(), capacity);
        // Steps back while the first byte left out is a UTF-8 continuation byte (10xxxxxx). With a
        // capacity of 31, twenty two-byte characters make 40 bytes: byte 31 is a continuation, so
        // the cut moves to 30 and the events hold 30 and 10 bytes.
        while (length < rest.size() && length > 0 &&
               (static_cast<unsigned char>(rest[length]) & 0xC0) == 0x80) {
            --length;
        }
        SDL_Event event = first;
        event.type = SDL_TEXTINPUT;
        event.text.windowID = in.window_id;
        rest.copy(event.text.text, length);
        event.text.text[length] = '\0';
        out.push_back(event);
        rest.remove_prefix(length);
    }
}

} // namespace

// Returns false, adding nothing, for types SDL cannot be given here, such as the controller events
// and WindowPixelSizeChanged. Text may become several SDL events, or none when it is empty, which
// still counts as success.
bool to_sdl_events(const Event& in, const Clock& clock, std::vector<SDL_Event>& out) {
    SDL_Event event;
    SDL_zero(event);
    // The timestamp sits at the same place in every SDL event type, so it is set once before the
    // switch, and the pieces of a split text inherit it by copy.
    event.common.timestamp = timestamp_to_sdl(in.timestamp_ns, clock);
    switch (in.type) {
    case EventType::Quit:
        event.type = SDL_QUIT;
        break;
    case EventType::KeyDown:
    case EventType::KeyUp:
        key_to_sdl(in, event);
        break;
    case EventType::TextInput:
        text_to_sdl(in, event, out);
        return true;
    case EventType::MouseMotion:
        motion_to_sdl(in, event);
        break;
    case EventType::MouseButtonDown:
    case EventType::MouseButtonUp:
        button_to_sdl(in, event);
        break;
    case EventType::MouseWheel:
        wheel_to_sdl(in, event);
        break;
    case EventType::RenderDeviceReset:
        // The window id has no field to travel in; translate_event() works it out again from the
        // hub.
        event.type = SDL_RENDER_DEVICE_RESET;
        break;
    default:
        if (!window_to_sdl(in, event)) {
            return false;
        }
        break;
    }
    out.push_back(event);
    return true;
}

} // namespace korvalen::platform::internal
