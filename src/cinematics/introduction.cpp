/*
 * Plays the opening sequence as numbered scenes of two main kinds: animations that change frame on
 * a retrace once enough ticks have gathered, and composed scenes redrawn from running timers.
 * intro_step gathers the ticks and chooses the route; change_scene resets the timers, queues
 * sounds, sets the palette and draws the first picture; finish silences the channels and blackens
 * the screen. Resources are validated once on loading, and the drawing code relies on those sizes
 * and counts. play_original_intro handles earlier key presses, loads the data and gives the host
 * callbacks that step the state, copy its pixels and collect its sounds.
 */
#include "cinematics/introduction.hpp"

#include "cinematics/canvas_sprite.hpp"
#include "cinematics/cinematic_host.hpp"
#include "cinematics/cinematic_input.hpp"
#include "cinematics/cinematic_screen.hpp"
#include "formats/exe_text.hpp"
#include "platform/events.hpp"
#include "platform/input.hpp"
#include "platform/log.hpp"
#include "text/cinematic_text.hpp"
#include "text/glyphs.hpp"
#include "text/localization.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

namespace korvalen {
namespace {

// scene_picture refers to these by position, so the order matters. The ending of the name selects
// the reader in load_intro.
constexpr std::array<const char*, intro_picture_count> picture_files = {
    "PSEQ1.ANM",    "PSEQ2_1.VGA",  "PSEQ2_2.VGA", "PSEQ3.ANM",    "PSEQ4.ANM",
    "PSEQ6_1.ANM",  "PSEQ7_1.VGA",  "PSEQ8.ANM",   "PSEQ10_1.VGA", "PSEQ11_1.VGA",
    "PSEQ12_1.VGA", "PSEQ14_1.VGA", "PSEQ14_2.VGA"};

// validate_intro demands exactly this many images, which keeps the image numbers computed while
// drawing inside their bank.
struct BankFile {
    const char* name;
    std::size_t images;
};
constexpr std::array<BankFile, intro_bank_count> bank_files = {{
    {"PSEQ2_3.SPR", 37},
    {"PSEQ6_2.SPR", 4},
    {"PSEQ7_2.SPR", 7},
    {"PSEQ10_2.SPR", 7},
    {"PSEQ10_3.SPR", 2},
    {"PSEQ11_2.SPR", 1},
    {"PSEQ12_2.SPR", 9}, // checked, never drawn
    {"PSEQ14_3.SPR", 5},
    {"CON_VUET.SPR", 76},
}};

constexpr std::array<const char*, 9> sound_files = {"BARGE2.DSS", "CABINE.DSS",  "RADAR.DSS",
                                                    "LABO.DSS",   "ALARME1.DSS", "ALARME4.DSS",
                                                    "TOUCHE.DSS", "OXYGENE.DSS", "EXPLO.DSS"};

// One stage of scene 8. For `duration` ticks the hand moves in a straight line from (x0, y0) to
// (x1, y1), or rests where the two are equal. `hand` and `display` are image numbers counted from
// 1, and `lamp` lets the lamp blink.
struct KeyPadRow {
    int duration;
    int x0, y0, x1, y1;
    int hand;
    int display; // -1: none
    bool lamp;
};
constexpr std::array<KeyPadRow, 13> key_pad_rows = {{
    {40, 297, 112, 189, 83, 1, -1, false},
    {40, 187, 83, 187, 83, 2, 1, false},
    {40, 189, 83, 166, 54, 1, -1, false},
    {40, 164, 54, 164, 54, 2, 2, false},
    {40, 166, 54, 166, 87, 1, -1, false},
    {40, 164, 87, 164, 87, 2, 3, false},
    {40, 166, 87, 189, 150, 1, -1, false},
    {40, 187, 150, 187, 150, 2, 4, false},
    {40, 189, 150, 189, 150, 1, -1, false},
    {40, 187, 150, 187, 150, 2, 4, false},
    {40, 189, 150, 166, 150, 1, -1, false},
    {40, 164, 150, 164, 150, 2, 5, true},
    {160, 166, 150, 400, 199, 1, -1, true},
}};
constexpr int last_pad_step = 8; // scene 10 steps 0..8, 20 ticks each
constexpr std::uint16_t pad_step_ticks = 20;

constexpr std::array<const char*, 2> page_keys = {"intro.pseq3.body", "intro.pseq6.body"};

void fail(const char* message) {
    throw std::runtime_error(message);
}

// show_frame draws these from successive frames of their picture, while the composed scenes use
// frame 0 as a background. Scene 5 is treated as animated only until its text phase begins.
bool animated(int scene) {
    return scene == 0 || scene == 2 || scene == 3 || scene == 5 || scene == 7;
}

// step_animation needs more ticks than this, so a frame of scene 2 stays for at least 9.
int frame_period(int scene) {
    switch (scene) {
    case 2:
        return 8;
    case 3:
        return 10;
    case 7:
        return 20;
    default:
        return 15;
    }
}

std::size_t scene_picture(const IntroState& state) {
    constexpr std::array<std::size_t, 11> pictures = {0, 1, 3, 4, 1, 5, 6, 7, 8, 9, 10};
    // Scene 4 alternates two pictures: ticks 0 to 19 show picture 1, ticks 20 to 39 picture 2.
    if (state.scene == 4 && state.scene_timer % 40 >= 20) {
        return 2;
    }
    if (state.scene >= 11) {
        const int t = state.scene_timer;
        // Flickers between two pictures before settling: ticks 330 to 339 show 12, 340 to 349 show
        // 11 again, and from 400 on 12 stays.
        return t >= 400 || (t >= 320 && (t / 10) % 2 == 1) ? 12 : 11;
    }
    return pictures[static_cast<std::size_t>(state.scene)];
}

void sound(IntroState& state, std::uint32_t channel, std::uint32_t number, std::uint32_t volume) {
    state.sounds.push_back({channel, number, volume});
}

void convert(IntroState& state) {
    convert_canvas(state.canvas, fade_palette(state.palette, state.fade), state.rgba);
}

// The stop commands wait in the queue for take_sounds, and clearing makes the screen black even
// when a scene is cut short.
void finish(IntroState& state) {
    sound(state, 1, 0, 0);
    sound(state, 0, 0, 0);
    state.scene = intro_finished;
    std::fill(state.canvas.begin(), state.canvas.end(), std::uint8_t{0});
    std::fill(state.rgba.begin(), state.rgba.end(), 0x000000FFu);
}

void seed_stars(IntroState& state) {
    // A xorshift generator with a fixed seed, so the star field is the same in each run. The seed
    // must not be 0, because the shifts would then yield 0 for ever.
    std::uint32_t x = 6547;
    const auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    state.stars.assign(400, {});
    for (int i = 0; i < 400; ++i) {
        IntroStar& star = state.stars[static_cast<std::size_t>(i)];
        // The signs spread four successive stars over the four quadrants: i 0 gives (+, +), 1
        // gives (-, -), 2 gives (+, -) and 3 gives (-, +).
        star.x = (i % 2 == 1 ? -1 : 1) * static_cast<std::int32_t>(next() & 0x7FF);
        // z starts between 1000 and 3047, which keeps the division in draw_stars away from 0.
        star.z = static_cast<std::int32_t>(next() & 0x7FF) + 1000;
        star.y = (((i - 1) & 2) != 0 ? 1 : -1) * static_cast<std::int32_t>(next() & 0x3FF);
    }
}

// Types the revealed part of a page and reveals two more bytes.
void draw_page(IntroState& state, const IntroResources& resources, std::size_t page) {
    const std::string& english = resources.pages[page];
    const std::vector<SprImage>& font = resources.banks[8];
    // Language 1 needs no lookup, and a page without a translation falls back to the English text
    // too.
    const std::optional<std::string_view> translated =
        state.language == 1 ? std::nullopt : localize_cinematic(page_keys[page], state.language);
    if (translated) {
        TextBox box;
        box.left = 10;
        box.top = 10;
        box.right = 310;
        box.bottom_limit = 195;
        box.slash_breaks = true;
        // Progress is given as English bytes out of the English length, because the scenes end
        // when revealed reaches that length, whichever language is drawn.
        layout_and_draw_text(state.canvas, font, *translated,
                             Reveal{static_cast<std::size_t>(state.revealed), english.size()}, box);
    } else {
        int x = 10;
        int y = 10;
        const std::size_t shown =
            std::min(english.size(), static_cast<std::size_t>(state.revealed));
        for (std::size_t i = 0; i < shown; ++i) {
            const auto byte = static_cast<std::uint8_t>(english[i]);
            // A carriage return moves down 11 pixels and a line feed is ignored, so a CR LF pair
            // starts one new line, not two.
            if (byte == 0x0D) {
                x = 10;
                y += 11;
            } else if (byte != 0x0A) {
                const SprImage* glyph = font_glyph(font, byte);
                if (glyph != nullptr) {
                    draw_scaled_sprite(state.canvas, *glyph, x, y, glyph->width, glyph->height);
                }
                // A byte without a glyph still moves the pen, leaving a gap in the line.
                x += glyph != nullptr ? glyph->width : missing_glyph_advance;
            }
        }
    }
    // Raised after drawing, so a page of 4 bytes shows 0, then 2, then 4 on successive calls. The
    // cap stops it at the end of the page.
    state.revealed = std::min(static_cast<int>(english.size()), state.revealed + 2);
}

void copy_picture(IntroState& state, const IntroResources& resources, std::size_t frame) {
    const std::vector<std::uint8_t>& source =
        resources.pictures[scene_picture(state)].frames[frame];
    std::copy(source.begin(), source.end(), state.canvas.begin());
}

void show_frame(IntroState& state, const IntroResources& resources) {
    // The copy wipes the text of the previous frame, so the page has to be drawn again on top of
    // it.
    copy_picture(state, resources, static_cast<std::size_t>(state.frame_index));
    if (state.scene == 2) {
        draw_page(state, resources, 0);
    } else if (state.scene == 5) {
        draw_page(state, resources, 1);
    }
    convert(state);
}

void draw_panel(IntroState& state, const IntroResources& resources) {
    const std::vector<SprImage>& bank = resources.banks[0];
    const int t = state.scene_timer;
    const int p = state.phase_timer;
    // Runs images 17 to 31 and back: p 0 gives 17, p 112 gives 31, p 120 gives 29 - 15 + 17 = 31
    // and p 232 gives 17. step_timers keeps p at 232 or less, so the number never falls below 17.
    draw_intro_sprite(state.canvas, bank, (p < 120 ? p / 8 : 29 - p / 8) + 17, 129, 70, 0, 0,
                      false);
    constexpr std::array<int, 5> lamp_bits = {512, 256, 128, 64, 32};
    for (std::size_t k = 0; k < lamp_bits.size(); ++k) {
        // The lamps show the scene timer in binary, in units of 32 ticks: at t 96 the bits 64 and
        // 32 are set, so the last two lamps use image 33 and the others 32.
        draw_intro_sprite(state.canvas, bank, (t & lamp_bits[k]) != 0 ? 33 : 32, 192,
                          73 + 7 * static_cast<int>(k), 0, 0, false);
    }
    draw_intro_sprite(state.canvas, bank, t / 20 + 1, 136, 74, 0, 0, false);
    const int q = t / 40;
    // q 0 to 3 gives images 34 to 37 and q 4 to 7 gives 37 back to 34. The case above 7 is for t
    // 320, which is still drawn because the scene ends only past it.
    draw_intro_sprite(state.canvas, bank,
                      34 + (q < 4   ? q
                            : q > 7 ? 0
                                    : (q & 3) ^ 3),
                      91, 68, 0, 0, false);
}

void draw_stars(IntroState& state, const IntroResources& resources) {
    const int t = state.scene_timer;
    // Image 1 until tick 160, then the next one every 20 ticks: t 160 gives 2 and t 279 gives 7,
    // the last in the bank.
    draw_intro_sprite(state.canvas, resources.banks[2], t >= 160 ? (t - 160) / 20 + 2 : 1, 142, 67,
                      0, 0, false);
    for (IntroStar& star : state.stars) {
        // Perspective around the point (160, 71): a star with x 1000 is 256 pixels to the side at
        // z 1000 but 128 at z 2000, so the stars draw together as z grows.
        const int sx = star.x * 256 / star.z + 160;
        const int sy = star.y * 256 / star.z + 71;
        if (sx >= 0 && sx < 320 && sy >= 0 && sy < 200) {
            std::uint8_t& pixel = state.canvas[static_cast<std::size_t>(sy * 320 + sx)];
            // Only pixels of index 0 are replaced, so the stars pass behind the picture and the
            // sprite.
            if (pixel == 0) {
                pixel = static_cast<std::uint8_t>(std::clamp((star.z - 1000) / 136, 1, 15));
            }
        }
        // Moves per draw, not per tick, so the speed of the stars depends on the step length from
        // intro_step_seconds.
        star.z += 10;
        if (star.z > 3046) {
            // Wraps back into the starting range: 3047 becomes 1000.
            star.z -= 2047;
        }
    }
}

void draw_key_pad(IntroState& state, const IntroResources& resources) {
    const KeyPadRow& row = key_pad_rows[static_cast<std::size_t>(state.row)];
    const int t = state.scene_timer;
    if (row.display != -1) {
        draw_intro_sprite(state.canvas, resources.banks[3], row.display, 151, 45, 0, 0, false);
    }
    draw_intro_sprite(state.canvas, resources.banks[3], row.lamp && (t & 32) != 0 ? 6 : 7, 56, 95,
                      0, 0, false);
    const int d = row.duration;
    // Interpolates in whole pixels and puts the sprite's anchor at the result. Halfway through row
    // 0, t 20 gives x 297 - 54 = 243 and y 112 - 14 = 98.
    draw_intro_sprite(state.canvas, resources.banks[4], row.hand,
                      row.x0 + t * (row.x1 - row.x0) / d, row.y0 + (row.y1 - row.y0) * t / d, 0, 0,
                      true);
}

void draw_overlay_scene(IntroState& state, const IntroResources& resources) {
    const int t = state.scene_timer;
    const int p = state.phase_timer;
    if (state.scene == 5) {
        // Scene 5 comes here only in its text phase, which has no picture behind it, so the canvas
        // is emptied instead.
        std::fill(state.canvas.begin(), state.canvas.end(), std::uint8_t{0});
        draw_intro_sprite(state.canvas, resources.banks[1], (p & 3) + 1, 169, 113, 0, 0, false);
        draw_page(state, resources, 1);
        convert(state);
        return;
    }
    copy_picture(state, resources, 0);
    switch (state.scene) {
    case 1:
    case 4:
        draw_panel(state, resources);
        break;
    case 6:
        draw_stars(state, resources);
        break;
    case 8:
        draw_key_pad(state, resources);
        break;
    case 9:
        // Shrinks while moving right and down: from 82 by 103 at (72, 30) to 56 by 70 at (101, 47)
        // when t is 160.
        draw_intro_sprite(state.canvas, resources.banks[5], 1, 72 + t * 29 / 160, 30 + t * 14 / 128,
                          82 - t * 53 / 320, 103 - t * 33 / 160, false);
        break;
    case 11: {
        // The scene is redrawn on each step, so without the flag these commands would be queued
        // again every time.
        if (t >= 320 && !state.explosion_started) {
            state.explosion_started = true;
            sound(state, 0, 9, 64);
            sound(state, 1, 0, 0);
        }
        const int q = p / 40;
        // q 0 to 4 gives images 1 to 5, then q 5 to 7 gives 3, 2 and 1. The sprite grows from 18
        // by 18 to 55 by 54 at t 240.
        draw_intro_sprite(state.canvas, resources.banks[7], (q > 4 ? (q & 3) ^ 3 : q) + 1,
                          118 + t * 65 / 480, 65 - t * 53 / 480, 18 + t * 40 / 256,
                          18 + t * 73 / 480, false);
        break;
    }
    default: // scene 10: the picture only
        break;
    }
    convert(state);
}

// The order counts: the timers must be 0 before scene_picture and the first drawing read them, and
// the palette must be set before anything is converted.
void change_scene(IntroState& state, const IntroResources& resources, int scene) {
    state.scene = scene;
    state.frame_index = 0;
    state.row = 0;
    state.scene_timer = 0;
    state.phase_timer = 0;
    state.pending_ticks = 0;
    state.text_phase = false;
    state.fade = 100;
    state.fading_in = scene == 0;
    if (scene == intro_finished) {
        finish(state);
        return;
    }
    // Scenes 12 and 13 keep the canvas, palette and sounds of scene 11: 12 fades that picture out
    // and 13 waits for the voices to end.
    if (scene == 12 || scene == 13) {
        return;
    }
    if (scene != 2) {
        sound(state, 1, 0, 0);
    }
    sound(state, 0, 0, 0);
    switch (scene) {
    case 0:
        sound(state, 0, 1, 32);
        // The first frame is converted at level 0, and intro_step then raises the level by 4 per
        // retrace.
        state.fade = 0;
        break;
    case 1:
        sound(state, 0, 2, 48);
        break;
    case 2:
        state.revealed = 0;
        state.loops = 1;
        sound(state, 0, 2, 48);
        sound(state, 1, 3, 48);
        break;
    case 3:
        sound(state, 0, 4, 48);
        break;
    case 4:
        sound(state, 0, 5, 48);
        break;
    case 5:
        state.revealed = 0;
        sound(state, 0, 6, 48);
        break;
    case 6:
        sound(state, 0, 5, 16);
        seed_stars(state);
        break;
    case 7:
    case 8:
        sound(state, 0, 6, 48);
        break;
    default: // 9 to 11
        sound(state, 0, 5, 16);
        sound(state, 1, 8, 48);
        break;
    }
    // Read once per scene, while the timer is 0, so scenes 4 and 11 show their second picture in
    // the palette of the first.
    state.palette = resources.pictures[scene_picture(state)].palette;
    state.palette[0] = 0x000000FFu;
    if (animated(scene)) {
        show_frame(state, resources);
    } else {
        draw_overlay_scene(state, resources);
    }
}

void step_animation(IntroState& state, const IntroResources& resources, bool retrace) {
    // A frame changes only on a retrace, and only after enough ticks; ticks beyond the period are
    // then dropped.
    if (!retrace || state.pending_ticks <= frame_period(state.scene)) {
        return;
    }
    state.pending_ticks = 0;
    const int frames = static_cast<int>(resources.pictures[scene_picture(state)].frames.size());
    if (++state.frame_index < frames) {
        show_frame(state, resources);
    } else if (state.scene == 2 && state.revealed < static_cast<int>(resources.pages[0].size())) {
        // The frames ran out before the text, so the animation starts over, with its sound, until
        // the page has been revealed.
        ++state.loops;
        state.frame_index = 0;
        sound(state, 1, 3, 48);
        show_frame(state, resources);
    } else if (state.scene == 5) {
        // The frames have ended, and step_text_phase types whatever is left of the page before
        // scene 6.
        state.text_phase = true;
        state.phase_timer = 0;
        draw_overlay_scene(state, resources);
    } else {
        change_scene(state, resources, state.scene + 1);
    }
}

// A row of scene 8 or a step of scene 10 has ended: Escape takes effect only here.
void end_row(IntroState& state, const IntroResources& resources) {
    if (state.escape) {
        finish(state);
        return;
    }
    state.scene_timer = 0;
    ++state.row;
    // The row limit is tested before the table lookup further down, which therefore stays within
    // the 13 rows.
    if (state.scene == 8 && state.row > 12) {
        change_scene(state, resources, 9);
    } else if (state.scene == 10 && state.row > last_pad_step) {
        change_scene(state, resources, 11);
    } else if (state.scene == 8 &&
               key_pad_rows[static_cast<std::size_t>(state.row)].display != -1) {
        sound(state, 1, 7, 48);
    }
}

// Returns whether the scene changed (the new scene has already been drawn).
bool step_timers(IntroState& state, const IntroResources& resources) {
    // The ticks move into both timers and are then zeroed, so none counts twice. scene_timer
    // measures the scene or the current row, and phase_timer drives the repeating image cycles.
    state.scene_timer = static_cast<std::uint16_t>(state.scene_timer + state.pending_ticks);
    state.phase_timer = static_cast<std::uint16_t>(state.phase_timer + state.pending_ticks);
    state.pending_ticks = 0;
    const int scene = state.scene;
    switch (scene) {
    case 1:
    case 4:
        if (state.phase_timer > 232) {
            // Subtracting carries the surplus into the next cycle: 235 becomes 3.
            state.phase_timer = static_cast<std::uint16_t>(state.phase_timer - 232);
        }
        if (state.scene_timer > 320) {
            change_scene(state, resources, scene + 1);
        }
        break;
    case 8:
        if (state.scene_timer >= key_pad_rows[static_cast<std::size_t>(state.row)].duration) {
            end_row(state, resources);
        }
        break;
    case 10:
        if (state.scene_timer >= pad_step_ticks) {
            end_row(state, resources);
        }
        break;
    case 9:
        if (state.scene_timer >= 320) {
            change_scene(state, resources, 10);
        }
        break;
    case 11:
        if (state.phase_timer >= 320) {
            state.phase_timer = static_cast<std::uint16_t>(state.phase_timer - 320);
        }
        if (state.scene_timer >= 480) {
            change_scene(state, resources, 12);
        }
        break;
    case 6:
        if (state.scene_timer >= 280) {
            change_scene(state, resources, 7);
        }
        break;
    default:
        break;
    }
    // Also true when end_row has finished the intro on Escape, so the caller does not draw over
    // the black screen.
    return state.scene != scene;
}

void step_text_phase(IntroState& state, const IntroResources& resources) {
    if (state.pending_ticks < 15) {
        return;
    }
    state.pending_ticks = 0;
    if (state.revealed < static_cast<int>(resources.pages[1].size())) {
        // phase_timer counts through 0 to 3 here instead of holding ticks, and so selects one of
        // the four images in bank 1.
        state.phase_timer = static_cast<std::uint16_t>((state.phase_timer + 1) & 3);
        draw_overlay_scene(state, resources);
    } else {
        change_scene(state, resources, 6);
    }
}

void check_sprite(const SprImage& image) {
    if (image.width < 1 || image.width > 320 || image.height < 1 || image.height > 200 ||
        image.anchor_x > 320 || image.anchor_y > 200 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
        fail("Invalid intro sprite bounds");
    }
}

} // namespace

void validate_intro(const IntroResources& resources) {
    for (const AnmAnimation& picture : resources.pictures) {
        // The scenes read frame 0 without asking whether it exists, so an empty picture must be
        // refused.
        if (picture.frames.empty() || picture.frames.size() > 1000) {
            fail("Invalid intro animation count");
        }
        for (const std::vector<std::uint8_t>& frame : picture.frames) {
            if (frame.size() != cinematic_pixel_count) {
                fail("Invalid intro canvas");
            }
        }
    }
    for (std::size_t i = 0; i < intro_bank_count; ++i) {
        if (resources.banks[i].size() != bank_files[i].images) {
            fail("Unsupported intro sprite count");
        }
        std::for_each(resources.banks[i].begin(), resources.banks[i].end(), check_sprite);
    }
    for (const std::string& page : resources.pages) {
        // The even length matches draw_page, which reveals two bytes at a time.
        if (page.empty() || page.size() > 1024 || page.size() % 2 != 0 ||
            page.find('\0') != std::string::npos) {
            fail("Invalid intro text bounds");
        }
    }
}

IntroResources load_intro(const std::filesystem::path& data_folder) {
    IntroResources resources;
    for (std::size_t i = 0; i < intro_picture_count; ++i) {
        const std::string name = picture_files[i];
        const std::filesystem::path path = data_folder / name;
        resources.pictures[i] = name.ends_with(".ANM") ? load_anm(path) : load_vga(path);
    }
    for (std::size_t i = 0; i < intro_bank_count; ++i) {
        resources.banks[i] = load_spr(data_folder / bank_files[i].name).images;
    }
    resources.pages = load_intro_texts(korvalen_exe_path(data_folder)).pages;
    validate_intro(resources);
    return resources;
}

std::vector<DssSound> load_intro_sounds(const std::filesystem::path& data_folder) {
    std::vector<DssSound> sounds(1);
    for (const char* name : sound_files) {
        DssSound sound = load_dss_sound(data_folder / name);
        sound.loop = false;
        sounds.push_back(std::move(sound));
    }
    return sounds;
}

void draw_intro_sprite(std::vector<std::uint8_t>& canvas, const std::vector<SprImage>& bank,
                       int image, int x, int y, int width, int height, bool hot_spot) {
    if (image < 1 || image > static_cast<int>(bank.size())) {
        return;
    }
    const SprImage& sprite = bank[static_cast<std::size_t>(image - 1)];
    // Zero for both sizes asks for the natural size, the only case in which the hot spot applies.
    // Zero for just one of them is refused by the range test below.
    if (width == 0 && height == 0) {
        width = sprite.width;
        height = sprite.height;
        if (hot_spot) {
            x -= sprite.anchor_x;
            y -= sprite.anchor_y;
        }
    }
    if (width < 1 || width > 65535 || height < 1 || height > 65535) {
        return;
    }
    draw_scaled_sprite(canvas, sprite, x, y, width, height);
}

IntroState intro_start(const IntroResources& resources, bool escape_before_start, int language) {
    IntroState state;
    state.language = language;
    state.canvas.assign(cinematic_pixel_count, 0);
    state.rgba.assign(cinematic_pixel_count, 0x000000FFu);
    // The state is finished from the start, with a black frame and no sounds queued.
    if (escape_before_start) {
        state.scene = intro_finished;
        return state;
    }
    change_scene(state, resources, 0);
    return state;
}

void intro_step(IntroState& state, const IntroResources& resources, double seconds, bool escape,
                bool voice_playing) {
    // An unusable time skips the whole step, including an Escape that came with it.
    if (state.scene == intro_finished || !std::isfinite(seconds) || seconds < 0.0) {
        return;
    }
    // Remembered, because the fade-in, the typed page and scenes 8 and 10 do not act on the key at
    // once.
    state.escape = state.escape || escape;
    const DosClockStep clock = state.clock.advance(seconds);
    state.pending_ticks = static_cast<std::uint16_t>(state.pending_ticks + clock.ticks);
    if (state.scene == 13) {
        if (!voice_playing) {
            finish(state);
        }
        return;
    }
    if (state.scene == 12) {
        if (clock.retrace) {
            // The level goes from 100 to 0 in 25 retraces, and the next retrace moves on.
            if (state.fade <= 0) {
                change_scene(state, resources, 13); // the screen stays black
            } else {
                state.fade = std::max(state.fade - 4, 0);
                convert(state);
            }
        }
        return;
    }
    // Ticks go on gathering during the fade-in, so they count towards the first frame's time.
    if (state.fading_in) {
        if (clock.retrace) {
            state.fade = std::min(state.fade + 4, 100);
            state.fading_in = state.fade < 100;
            convert(state);
        }
        return;
    }
    // The typed page runs to its end even after Escape; scene 6 then acts on the remembered key at
    // its first step.
    const bool typing = state.scene == 5 && state.text_phase;
    if (state.escape && state.scene != 8 && state.scene != 10 && !typing) {
        finish(state);
        return;
    }
    if (typing) {
        step_text_phase(state, resources);
    } else if (animated(state.scene)) {
        step_animation(state, resources, clock.retrace);
    } else if (!step_timers(state, resources)) {
        draw_overlay_scene(state, resources);
    }
}

std::vector<SoundCommand> take_sounds(IntroState& state) {
    return std::exchange(state.sounds, {});
}

// The scenes driven by timers get 60 steps a second and the others 70.
double intro_step_seconds(int scene) {
    const bool sixtieth = scene == 1 || scene == 4 || scene == 6 || (scene >= 8 && scene <= 11);
    return sixtieth ? 1.0 / 60.0 : 1.0 / 70.0;
}

namespace {

enum class BeforeStart { Play, Escape, Skip, Quit };

// Events that arrived before the intro started: a skip or a quit ends it before anything loads.
BeforeStart drain_before_start(std::uint32_t window_id) {
    BeforeStart seen = BeforeStart::Play;
    platform::Event event;
    while (poll_cinematic_event(event, window_id)) {
        if (window_event_effect(event, window_id) == WindowEventEffect::Quit) {
            return BeforeStart::Quit;
        }
        if (is_skip_key(event, window_id)) {
            return BeforeStart::Skip;
        }
        if (event.type == platform::EventType::KeyDown && event.window_id == window_id &&
            !event.key.repeat && event.key.scancode == platform::Scancode::Escape) {
            // Does not stop the loop, so a skip key or a quit that arrives later still takes
            // precedence.
            seen = BeforeStart::Escape;
        }
    }
    return seen;
}

} // namespace

CinematicResult play_original_intro(platform::Window& window, platform::Renderer& renderer,
                                    const std::filesystem::path& data_folder, float gain) {
    return catch_cinematic_failure("Original intro failed: %s", [&] {
        const BeforeStart before = drain_before_start(window.id());
        if (before == BeforeStart::Quit) {
            return CinematicResult::QuitRequested;
        }
        if (before == BeforeStart::Skip) {
            reset_keyboard_input();
            return CinematicResult::Skipped;
        }
        const IntroResources resources = load_intro(data_folder);
        const int language = current_language_known() ? current_language() : 1;
        // An earlier Escape is handled only here, after the files have loaded, and yields a state
        // that is already finished.
        IntroState state = intro_start(resources, before == BeforeStart::Escape, language);
        platform::log("Original intro: PSEQ12 invalid-buffer sprite draw suppressed; host "
                      "loop/RNG timing adapted (see introduction.md)");
        CinematicAudio audio;
        // A failure to load or open the sounds is only logged, and the pictures play on.
        try {
            audio.open(load_intro_sounds(data_folder), "Original intro", gain);
        } catch (const std::exception& error) {
            platform::log("Original intro audio unavailable: %s", error.what());
        }
        // Passes on what scene 0 queued in intro_start, before the host makes its first step.
        audio.send(take_sounds(state));

        CinematicHostOptions options;
        // A callback rather than a fixed number, since the step length changes with the scene.
        options.timing = GatheredTime{[&] { return intro_step_seconds(state.scene); }};
        options.picture = ScreenPicture::Rgba;
        options.skippable = true;
        // Lets through only a fresh press of Escape, which is why the step below takes any key in
        // its list as Escape.
        options.passes_key = [](const platform::KeyboardEventData& key) {
            return !key.repeat && key.scancode == platform::Scancode::Escape;
        };
        CinematicScene scene;
        scene.step = [&](const SceneStep& step) {
            intro_step(state, resources, step.seconds, !step.keys.empty(),
                       audio.any_voice_playing());
        };
        scene.finished = [&] { return state.scene == intro_finished; };
        scene.draw = [&](CinematicScreen& screen) {
            std::copy(state.rgba.begin(), state.rgba.end(), screen.rgba.begin());
        };
        scene.take_sounds = [&] { return take_sounds(state); };
        return run_cinematic(window, renderer, options, scene, &audio);
    });
}

} // namespace korvalen
