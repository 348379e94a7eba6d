/*
 * Runs a two-part dialogue as a state machine over 320x200 palette pictures: a question with two
 * answers and, after a yes, a talking figure whose pages are typed out. The loop gathers events
 * into one CommInput per pass. communication_step then turns elapsed seconds into timer ticks and
 * at most one retrace, advance_state moves the state on, and draw rebuilds state.rgba for the
 * presenter. CommState holds what changes, while the loaded resources stay constant.
 * communication_start has to come before the first step, because it sizes the buffers and copies
 * the screens that later code draws into.
 */
#include "cinematics/communication.hpp"

#include "cinematics/canvas_sprite.hpp"
#include "cinematics/cinematic_input.hpp"
#include "cinematics/cinematic_screen.hpp"
#include "cinematics/dialogue_keys.hpp"
#include "cinematics/dos_clock.hpp"
#include "cinematics/palette_scale.hpp"
#include "formats/anm.hpp"
#include "platform/events.hpp"
#include "platform/input.hpp"
#include "platform/log.hpp"
#include "text/cinematic_text.hpp"
#include "text/glyphs.hpp"
#include "text/localization.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

namespace korvalen {
namespace {

constexpr std::size_t console_font_images = 76;
constexpr std::size_t screen_bank_images = 78;
constexpr std::size_t max_line_bytes = 128;
constexpr std::size_t max_page_bytes = 1024;

constexpr int figure_x = 46;
constexpr int figure_y = 53;
constexpr int figure_bottom = 147; // the figure never covers the screen's lower frame
// The text area covers columns 96..255 and rows 19..150, with right and bottom exclusive. At 4
// pixels a character and 6 rows a line it holds 22 lines of 40 characters.
constexpr int text_left = 96;
constexpr int text_right = 256;
constexpr int text_top = 19;
constexpr int text_bottom = 151;
constexpr int page_line_height = 6;
constexpr int page_advance = 4;
constexpr int bar_left = 11;
constexpr int bar_right = 271;
constexpr int bar_top = 181;
constexpr int bar_rows = 19;
constexpr int level_bar_image = 78;
constexpr int first_closing_image = 70;
constexpr int last_opening_figure = 72;
constexpr int closing_figure = 73;
// Mouth images in playing order, counted from 0, so talking_frame adds 1 before drawing. The 16
// entries go with the talk counter's 128 values, 8 to an entry.
constexpr std::array<int, 16> talking_images = {73, 75, 76, 75, 73, 75, 76, 76,
                                                75, 76, 75, 73, 74, 73, 74, 76};

void fail(const char* message) {
    throw std::runtime_error(message);
}

// Takes the picture's single frame after checking its size. The draw functions later copy the
// whole vector into the canvas without a check, so a longer one would overrun it.
std::vector<std::uint8_t> one_frame(const AnmAnimation& picture) {
    if (picture.frames.size() != 1 || picture.frames[0].size() != cinematic_pixel_count) {
        fail("Invalid communication canvas");
    }
    return picture.frames[0];
}

std::vector<SprImage> checked_bank(const std::filesystem::path& path, std::size_t count) {
    std::vector<SprImage> images = load_spr(path).images;
    if (images.size() != count) {
        fail("Invalid communication sprites");
    }
    for (const SprImage& image : images) {
        // The pixel count must be exactly width times height, which lets draw_image drop bottom
        // rows by shortening the vector.
        if (image.width < 1 || image.width > cinematic_width || image.height < 1 ||
            image.height > cinematic_height ||
            image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
            fail("Invalid communication sprite bounds");
        }
    }
    return images;
}

void check_texts(const CommunicationTexts& texts) {
    for (const std::string* line : {&texts.question, &texts.first_answer, &texts.second_answer}) {
        if (line->empty() || line->size() > max_line_bytes) {
            fail("Invalid communication question");
        }
    }
    for (const std::string& page : texts.pages) {
        if (page.empty() || page.size() > max_page_bytes) {
            fail("Invalid communication page");
        }
    }
}

// Image `number` (1-based) at (x, y), its rows from `first_hidden_row` of the image down left
// out.
void draw_image(std::vector<std::uint8_t>& canvas, const std::vector<SprImage>& bank, int number,
                int x, int y, int first_hidden_row = std::numeric_limits<int>::max()) {
    if (number < 1 || number > static_cast<int>(bank.size())) {
        return;
    }
    const SprImage& image = bank[static_cast<std::size_t>(number - 1)];
    if (first_hidden_row >= image.height) {
        draw_scaled_sprite(canvas, image, x, y, image.width, image.height);
        return;
    }
    // Rows are stored from the top, so a lower height and a truncated vector leave the upper part
    // intact. With a limit of 94, a 100-row image keeps its first 94 rows. The copy leaves the
    // bank as it was.
    SprImage top = image;
    top.height = std::max(first_hidden_row, 0);
    top.pixels.resize(static_cast<std::size_t>(top.height) * top.width);
    draw_scaled_sprite(canvas, top, x, y, top.width, top.height);
}

// Right and bottom are exclusive. Nothing is clipped here, so the caller must keep the rectangle
// inside 320x200.
void clear_area(std::vector<std::uint8_t>& canvas, int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y) {
        const auto row = canvas.begin() + static_cast<std::ptrdiff_t>(y) * cinematic_width;
        std::fill(row + left, row + right, std::uint8_t{0});
    }
}

void clear_text_area(std::vector<std::uint8_t>& canvas) {
    clear_area(canvas, text_left, text_top, text_right, text_bottom);
}

// Restarts the tick count, so that time spent in the previous state cannot trigger the new one's
// first timed action. Fade and typed carry over.
void set_state(CommState& state, int next) {
    state.state = next;
    state.ticks = 0;
}

// The mouth moves and the level bar bounces once per typed byte, on both screens.
void talking_frame(CommState& state, const CommunicationResources& resources) {
    // The counter runs 0..127 and stays on a table entry for 8 calls. At 15 the index is 1, the
    // entry 75 and the image drawn 76.
    const int image = talking_images[static_cast<std::size_t>(state.talk_counter / 8)] + 1;
    state.talk_counter = (state.talk_counter + 1) % 128;
    for (std::vector<std::uint8_t>& screen : state.screens) {
        draw_image(screen, resources.screen_bank, image, figure_x, figure_y,
                   figure_bottom - figure_y);
        // Wipes the band before the bar is drawn in its new place; these screens persist, so old
        // positions would stay visible.
        clear_area(screen, bar_left, bar_top, 302, 192);
        draw_image(screen, resources.screen_bank, level_bar_image, state.bar_x, bar_top, bar_rows);
    }
    // The step flips on reaching an end. From 267 the bar moves to 271 and the step becomes -4;
    // the next call draws at 271 and then moves back to 267.
    state.bar_x += state.bar_step;
    if (state.bar_x <= bar_left || state.bar_x >= bar_right) {
        state.bar_step = -state.bar_step;
    }
}

void close_screen(CommState& state) {
    state.figure = closing_figure;
    set_state(state, 8);
}

// Starts typing the page in state.page, so the caller sets that index first. Escape held at this
// moment drops the remaining pages and goes to the closing figure; pressed during a page, it does
// nothing unless still down when the next page begins.
void begin_page(CommState& state, const CommunicationResources& resources, bool escape) {
    for (std::vector<std::uint8_t>& screen : state.screens) {
        clear_text_area(screen);
    }
    state.typed = 0;
    if (escape) {
        close_screen(state);
        return;
    }
    talking_frame(state, resources);
    state.typed = 1;
    set_state(state, 6);
}

// Two percent per retrace takes the fade from 0 to 100 in 50 retraces.
void fade_in(CommState& state, bool retrace) {
    if (retrace) {
        state.fade += 2;
    }
}

// Makes at most one transition per call. communication_step draws right after it, so no state goes
// by without a picture.
void advance_state(CommState& state, const CommunicationResources& resources, bool retrace,
                   const CommInput& input) {
    switch (state.state) {
    case 0:
        fade_in(state, retrace);
        if (state.fade > 99) {
            state.typed = 1;
            set_state(state, 1);
        }
        break;
    case 1:
        // A byte appears once the count reaches 9. The count is zeroed rather than reduced, so a
        // slow step still reveals just one byte.
        if (state.ticks > 8) {
            state.ticks = 0;
            ++state.typed;
        }
        if (state.typed >= resources.texts.question.size()) {
            state.blink = 0;
            set_state(state, 2);
        }
        break;
    case 2:
        if (input.direction != 0) {
            state.answer_yes = input.direction > 0;
        }
        if (input.confirm) {
            set_state(state, 3);
        }
        break;
    case 3:
    // Both fade-outs share this code. A yes leaving state 3 goes on to the video screen, while a
    // no or the end of state 9 finishes the call. The fade ends at 0, which is where the fade-in
    // of state 4 has to start.
    case 9:
        if (retrace) {
            state.fade -= 2;
        }
        if (state.fade <= 1) {
            set_state(state, state.state == 3 && state.answer_yes ? 4 : comm_finished);
        }
        break;
    case 4:
        fade_in(state, retrace);
        if (state.fade > 99) {
            state.figure = 70;
            set_state(state, 5);
        }
        break;
    case 5:
        // Images 70, 71 and 72 each stay for at least 21 ticks. Raising the number to 73 starts
        // the first page in the same step.
        if (state.ticks > 20) {
            state.ticks = 0;
            ++state.figure;
        }
        if (state.figure > last_opening_figure) {
            state.blink = 0;
            begin_page(state, resources, input.escape);
        }
        break;
    case 6:
        // Typing takes at least 5 ticks a byte. The count follows the English page even when a
        // translation is shown.
        if (state.ticks > 4) {
            state.ticks = 0;
            talking_frame(state, resources);
            ++state.typed;
        }
        if (state.typed >= resources.texts.pages[static_cast<std::size_t>(state.page)].size()) {
            set_state(state, 7);
        }
        break;
    case 7:
        // While the full page waits for a confirm, the figure goes on talking at the retrace rate
        // instead of the typing rate.
        if (retrace) {
            talking_frame(state, resources);
        }
        if (!input.confirm) {
            break;
        }
        if (state.page + 1 >= static_cast<int>(resources.texts.pages.size())) {
            for (std::vector<std::uint8_t>& screen : state.screens) {
                clear_text_area(screen);
            }
            close_screen(state);
        } else {
            ++state.page;
            begin_page(state, resources, input.escape);
        }
        break;
    case 8:
        if (state.ticks > 20) {
            state.ticks = 0;
            // From 73 the figure steps down to 72 and 71. At 71 the test holds, since 70 is below
            // 71, and image 70 is drawn into the first working screen. State 9 draws no figure of
            // its own, so without this the fade would show that screen's earlier contents.
            if (state.figure - 1 < first_closing_image + 1) {
                draw_image(state.screens[0], resources.screen_bank, first_closing_image, figure_x,
                           figure_y);
                state.figure = first_closing_image;
                set_state(state, 9);
            } else {
                --state.figure;
            }
        }
        break;
    default:
        break;
    }
}

void draw_console(CommState& state, const CommunicationResources& resources) {
    std::copy(resources.console.begin(), resources.console.end(), state.canvas.begin());
    const CommunicationTexts& texts = resources.texts;
    if (state.state == 0) {
        return;
    }
    const std::size_t shown = state.state == 1 ? state.typed : texts.question.size();
    draw_localized_line(state.canvas, resources.console_font, "comm.question", texts.question, 20,
                        shown, state.language, WideLine::StartsAtLeftEdge);
    if (state.state == 1) {
        return;
    }
    // The blink runs 0..159, and its upper half hides the chosen answer while the other stays
    // steady. It stands still in state 3, so the answer fades out with the look it had at the
    // confirm.
    const bool hidden = state.blink >= 80;
    if (!(hidden && state.answer_yes)) {
        draw_localized_line(state.canvas, resources.console_font, "comm.yes", texts.first_answer,
                            30, texts.first_answer.size(), state.language,
                            WideLine::StartsAtLeftEdge);
    }
    if (!(hidden && !state.answer_yes)) {
        draw_localized_line(state.canvas, resources.console_font, "comm.no", texts.second_answer,
                            40, texts.second_answer.size(), state.language,
                            WideLine::StartsAtLeftEdge);
    }
}

// The English page: one glyph per byte on a fixed 4-pixel pitch, as the screen's firmware typed.
void draw_english_page(std::vector<std::uint8_t>& canvas, std::span<const SprImage> font,
                       std::string_view page, std::size_t typed) {
    int x = text_left;
    int y = text_top;
    for (std::size_t i = 0; i < std::min(typed, page.size()); ++i) {
        const auto byte = static_cast<std::uint8_t>(page[i]);
        if (byte == 0x0D) {
            x = text_left;
            y += page_line_height;
            continue;
        }
        if (const SprImage* glyph = font_glyph(font, byte)) {
            draw_scaled_sprite(canvas, *glyph, x, y, glyph->width, glyph->height);
        }
        x += page_advance;
    }
}

void draw_page(CommState& state, const CommunicationResources& resources) {
    clear_text_area(state.canvas);
    const std::string& english = resources.texts.pages[static_cast<std::size_t>(state.page)];
    const std::string key = "comm.page.0" + std::to_string(state.page + 1);
    if (const std::optional<std::string_view> text = localize_cinematic(key, state.language)) {
        TextBox box;
        box.left = text_left;
        box.top = text_top;
        box.right = text_right;
        box.bottom_limit = text_bottom;
        box.line_height = page_line_height;
        // The English length goes along with typed, because typed runs up to that length whatever
        // the size of the translation.
        layout_and_draw_text(state.canvas, resources.screen_bank, *text,
                             Reveal{state.typed, english.size()}, box);
        return;
    }
    draw_english_page(state.canvas, resources.screen_bank, english, state.typed);
}

void draw_screen(CommState& state, const CommunicationResources& resources) {
    const bool typing = state.state == 6 || state.state == 7;
    // While a page is typed or shown, the two screens alternate every 80 ticks. talking_frame
    // keeps the same figure and bar on both.
    const std::vector<std::uint8_t>& screen = state.screens[typing && state.blink >= 80 ? 1 : 0];
    std::copy(screen.begin(), screen.end(), state.canvas.begin());
    if (state.state == 5 || state.state == 8) {
        draw_image(state.canvas, resources.screen_bank, state.figure, figure_x, figure_y);
    }
    if (typing) {
        draw_page(state, resources);
    }
}

void draw(CommState& state, const CommunicationResources& resources) {
    const bool console = state.state <= 3;
    if (console) {
        draw_console(state, resources);
    } else {
        draw_screen(state, resources);
    }
    const int level = state.state == comm_finished ? 0 : state.fade;
    convert_canvas(
        state.canvas,
        scale_palette(console ? resources.console_palette : resources.screen_palette, level),
        state.rgba);
}

// Adds as double, so the sum cannot overflow before it is capped: 65530 plus 20 gives 65535. State
// 2 waits for an answer without a time limit, so the cap can be reached.
std::uint16_t saturated(std::uint16_t ticks, double more) {
    return static_cast<std::uint16_t>(std::min(65535.0, static_cast<double>(ticks) + more));
}

// The loop's input from the events of one pass and the keys still held.
struct CommLoopKeys {
    DialogueKeys keys;
    int event_direction = 0;
    bool event_confirm = false;

    // Hands out the input for one step and clears the event part. A key pressed and released
    // between two steps still counts once through its event, while a held key is read again each
    // time. A direction from an event wins over a held one.
    CommInput take() {
        CommInput input;
        input.direction = event_direction != 0 ? event_direction : held_direction(keys);
        input.confirm = event_confirm || confirm_held(keys);
        input.escape = keys.held[static_cast<std::size_t>(platform::Scancode::Escape)];
        event_direction = 0;
        event_confirm = false;
        return input;
    }
};

CinematicResult run_communication(platform::Window& window, const CommunicationResources& resources,
                                  const CommunicationPresenter& present,
                                  const std::function<std::uint64_t()>& now) {
    const std::uint32_t window_id = window.id();
    const int language = current_language_known() ? current_language() : 1;
    CommState state = communication_start(resources, language);
    CommLoopKeys loop{
        dialogue_keys_start(platform::has_any(window.flags(), platform::WindowFlags::InputFocus),
                            platform::is_key_down(platform::Scancode::Space) ||
                                platform::is_key_down(platform::Scancode::E))};
    std::uint64_t last = now();
    while (true) {
        platform::Event event;
        while (poll_cinematic_event(event, window_id)) {
            const WindowEventEffect effect = window_event_effect(event, window_id);
            if (effect == WindowEventEffect::Quit) {
                return CinematicResult::QuitRequested;
            }
            // This test needs focused as it was before the event, so it has to stay ahead of
            // dialogue_key_event, which is handed the same keys.
            if (effect == WindowEventEffect::FocusGained && !loop.keys.focused) {
                last = now(); // the time away is never delivered
            }
            const DialogueKeyEvent key = dialogue_key_event(loop.keys, event, window_id);
            if (key.direction != 0) {
                loop.event_direction = key.direction;
            }
            loop.event_confirm = loop.event_confirm || key.confirm;
        }
        const std::uint64_t time = now();
        const double seconds = time > last ? static_cast<double>(time - last) / 1e9 : 0.0;
        last = time;
        // Taken even without focus, so that events from that time are dropped instead of waiting
        // for the next step.
        const CommInput input = loop.take();
        if (loop.keys.focused) {
            communication_step(state, resources, seconds, input);
        }
        if (!present(state.rgba)) {
            return CinematicResult::Failed;
        }
        platform::delay(1);
        if (state.state == comm_finished) {
            reset_keyboard_input();
            return CinematicResult::Finished;
        }
    }
}

} // namespace

// Loads and checks all resources before playback, so a bad one throws here and not halfway through
// the call. The second screen is shown with the first one's palette.
CommunicationResources load_communication(const std::filesystem::path& data_folder) {
    CommunicationResources resources;
    const AnmAnimation console = load_vga(data_folder / "CON_VUE.VGA");
    resources.console = one_frame(console);
    resources.console_palette = console.palette;
    const AnmAnimation first = load_vga(data_folder / "CON_ECR1.VGA");
    resources.screens[0] = one_frame(first);
    resources.screen_palette = first.palette;
    resources.screens[1] = one_frame(load_vga(data_folder / "CON_ECR2.VGA"));
    resources.console_font = checked_bank(data_folder / "CON_VUET.SPR", console_font_images);
    resources.screen_bank = checked_bank(data_folder / "CON_VISA.SPR", screen_bank_images);
    resources.texts = load_communication_texts(korvalen_exe_path(data_folder));
    check_texts(resources.texts);
    return resources;
}

// The working screens are copies because talking_frame draws into them. The first picture is drawn
// at once, since the loop presents state.rgba even when a window without focus has not yet allowed
// a step.
CommState communication_start(const CommunicationResources& resources, int language) {
    CommState state;
    state.language = language;
    state.screens = resources.screens;
    state.canvas.assign(cinematic_pixel_count, 0);
    state.rgba.assign(cinematic_pixel_count, 0x000000FFu);
    draw(state, resources);
    return state;
}

void communication_step(CommState& state, const CommunicationResources& resources, double seconds,
                        const CommInput& input) {
    // Such times leave the state unchanged. A NaN let through would stay in both running
    // fractions.
    if (state.state == comm_finished || !std::isfinite(seconds) || seconds < 0.0) {
        return;
    }
    // The rest of a tick is carried to the next step. With 0.5 carried and 2.25 new ticks, 2 are
    // delivered and 0.75 is kept.
    const double ticks_real = seconds * pit_ticks_per_second + state.tick_fraction;
    const double whole = std::floor(ticks_real);
    state.tick_fraction = ticks_real - whole;
    state.ticks = saturated(state.ticks, whole);
    // These are the states that use the blink. The sum is compared as a double first, so the cast
    // to int meets only values below 160.
    if (state.state == 2 || state.state == 6 || state.state == 7) {
        // A long stall restarts the blink rather than wrapping it.
        state.blink = whole + state.blink >= 160.0 ? 0 : state.blink + static_cast<int>(whole);
    }
    // A step yields one retrace at most and drops the excess: a phase of 3.4 gives one retrace and
    // restarts at 0. A slow loop therefore lengthens the fades instead of jumping through them.
    state.retrace_phase += seconds * retraces_per_second;
    const bool retrace = state.retrace_phase >= 1.0;
    if (retrace) {
        state.retrace_phase = 0.0;
    }
    advance_state(state, resources, retrace, input);
    draw(state, resources);
}

CinematicResult play_communication(platform::Window& window,
                                   const std::filesystem::path& data_folder,
                                   const CommunicationPresenter& present,
                                   const std::function<std::uint64_t()>& now) {
    const CinematicResult result = catch_cinematic_failure("Level22 communication failed: %s", [&] {
        const CommunicationResources resources = load_communication(data_folder);
        platform::log("Level22 communication: nominal PIT/70 Hz presentation; DOS timing "
                      "comparison pending");
        return run_communication(window, resources, present, now);
    });
    // A finished run has already reset the keyboard in the loop, so this covers the failed one.
    if (result == CinematicResult::Failed) {
        reset_keyboard_input();
    }
    return result;
}

} // namespace korvalen
