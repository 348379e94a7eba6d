/*
 * Loads, steps and draws the ten scenes of the flight. change_scene sets a scene up;
 * shuttle_flight_step turns elapsed seconds into clock ticks and at most one retrace, then hands
 * over to the step function for that kind of scene. Ticks decide when things advance, and
 * draw_scene composes the canvas and converts it to rgba, which the host copies to its screen.
 * Instruments, log and stars move on as they are drawn, so an extra or missing draw changes their
 * timing. Sounds are queued in the state and drained by take_flight_sounds.
 */
#include "cinematics/canvas_sprite.hpp"
#include "cinematics/cinematic_audio.hpp"
#include "cinematics/cinematic_host.hpp"
#include "cinematics/cinematic_screen.hpp"
#include "cinematics/dos_clock.hpp"
#include "cinematics/shuttle.hpp"
#include "formats/anm.hpp"
#include "platform/keys.hpp"
#include "platform/log.hpp"
#include "text/cinematic_text.hpp"
#include "text/glyphs.hpp"
#include "text/localization.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace korvalen {
namespace {

struct SceneSpec {
    const char* picture;
    const char* sound;
    std::size_t frames;
    int period; // ticks per frame
};

constexpr std::array<SceneSpec, shuttle_scene_count> scene_specs{{
    {"NAV_INTE.VGA", "ALARME4.DSS", 1, 20},
    {"NAV_HANG.VGA", "ALARME3.DSS", 1, 26},
    {"NAV_SEQ3.ANM", "DEPART.DSS", 61, 16},
    {"NAV_SEQ4.ANM", "BARGE2.DSS", 49, 19},
    {"VAIS_EXP.ANM", "EXPLO.DSS", 60, 11},
    {"NAV_INTE.VGA", "CABINE.DSS", 1, 20},
    {"NAV_SEQ7.ANM", "BARGE2.DSS", 60, 21},
    {"NAV_SEQ8.ANM", "BARGE1.DSS", 62, 20},
    {"ARR_BASE.ANM", "BARGE1.DSS", 62, 20},
    {"FSEQ2_1.VGA", "VENT.DSS", 1, 10},
}};

struct BankSpec {
    const char* file;
    std::size_t images;
};

constexpr std::array<BankSpec, 4> bank_specs{
    {{"NAV_INST.SPR", 69}, {"NAV_INS2.SPR", 89}, {"NAV_SEQ2.SPR", 16}, {"INBASE.SPR", 7}}};

// Image numbers are 1-based. A row opens from its middle over `unroll` draws, then runs through
// `cycle` images from first_image: the first row of the table shows images 1 to 5, the last 83 to
// 88. Keep these within the 89 images of the instrument bank, since draw_image silently draws
// nothing for a number outside it.
struct RowSpec {
    int x;
    int y;
    int width;
    int unroll;
    int cycle;
    int first_image;
};

constexpr std::array<RowSpec, shuttle_instrument_rows> row_specs{{
    {40, 11, 73, 16, 5, 1},
    {216, 10, 71, 18, 18, 8},
    {88, 110, 22, 14, 10, 26},
    {120, 110, 22, 14, 8, 36},
    {152, 114, 4, 6, 13, 44},
    {161, 114, 4, 6, 13, 57},
    {170, 114, 4, 6, 13, 44},
    {188, 109, 3, 15, 13, 70},
    {203, 110, 30, 14, 6, 83},
}};

constexpr std::size_t max_script_bytes = 1024;
constexpr int gauge_row = 1;     // the row whose dial sits beside a fixed backing
constexpr int gauge_backing = 7; // image of that backing
constexpr int top_panel = 6;     // image drawn over the rows
constexpr int cabin_image = 89;  // the cabin frame over the interior picture
constexpr int log_left = 125;
constexpr int log_top = 5;
constexpr int log_line_height = 5;
constexpr int scene_tick_limit = 20; // scenes 0 and 5
constexpr int lamp_step_ticks = 27;
constexpr int lamp_steps = 36;
constexpr std::uint16_t last_page_clock = 3200;
constexpr std::uint16_t cabin_scene_clock = 4800;
constexpr int landing_step_ticks = 10;
constexpr int landing_end_y = 100;
constexpr std::array<int, 12> landing_dy = {-1, -3, -2, -1, 0, 0, -2, -2, -1, -1, -1, -1};
constexpr std::array<std::uint8_t, 12> star_colours = {0xFF, 0x06, 0x0D, 0x11, 0x19, 0x1F,
                                                       0x2B, 0x52, 0x84, 0x9F, 0xBC, 0xF8};

void fail(const char* message) {
    throw std::runtime_error(message);
}

bool is_animated(int scene) {
    return scene_specs[static_cast<std::size_t>(scene)].frames > 1;
}

void check_image(const SprImage& image) {
    if (image.anchor_x != 0 || image.anchor_y != 0 || image.width < 1 ||
        image.width > cinematic_width || image.height < 1 || image.height > cinematic_height ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
        fail("Invalid shuttle sprite");
    }
}

// Image `number` (1-based) of a bank, top-left at (x, y); a size stretches it.
void draw_image(std::vector<std::uint8_t>& canvas, const std::vector<SprImage>& bank, int number,
                int x, int y, std::optional<std::pair<int, int>> size = std::nullopt) {
    if (number < 1 || number > static_cast<int>(bank.size())) {
        return;
    }
    const SprImage& image = bank[static_cast<std::size_t>(number - 1)];
    const auto [w, h] = size.value_or(std::pair{image.width, image.height});
    draw_scaled_sprite(canvas, image, x, y, w, h);
}

std::uint32_t next_random(std::uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed;
}

void seed_stars(ShuttleState& state) {
    // A fixed seed gives the same sky on each run. The shifts by 8 pass over the generator's
    // lowest bits, which repeat soonest. x gets a size from 0 to 2047, negated for odd entries, z
    // runs from 1000 to 5095 and y from -500 to 523. The order x, z, y matters, as each number
    // drawn changes the seed.
    std::uint32_t seed = 34;
    state.stars.assign(shuttle_star_count, {});
    for (std::size_t i = 0; i < state.stars.size(); ++i) {
        ShuttleStar& star = state.stars[i];
        const std::uint32_t s1 = next_random(seed);
        const std::uint32_t s2 = next_random(seed);
        const std::uint32_t s3 = next_random(seed);
        star.x = static_cast<std::int32_t>((s1 >> 8) & 0x7FF);
        if (i % 2 == 1) {
            star.x = -star.x;
        }
        star.z = static_cast<std::int32_t>((s2 >> 8) & 0xFFF) + 1000;
        star.y = static_cast<std::int32_t>((s3 >> 8) & 0x3FF) - 500;
    }
}

// Scene 9's fade, in the DAC's 6-bit steps.
CinematicPalette landing_fade(const CinematicPalette& palette, int level) {
    CinematicPalette out{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        std::uint32_t colour = 0xFFu;
        for (const int shift : {24, 16, 8}) {
            // c6 runs from 0 to 63, and the top two of the scaled six bits are repeated at the
            // bottom so that 63 becomes 255. At level 50 a component of 255 gives c6 63 and v
            // 3150, then 31 * 4 = 124 with 1 or-ed in, so 125.
            const int c6 = static_cast<int>((palette[i] >> shift) & 0xFFu) >> 2;
            const int v = level * c6;
            colour |= static_cast<std::uint32_t>(((v / 100) * 4) | (v / 1600)) << shift;
        }
        out[i] = colour;
    }
    return out;
}

void show(ShuttleState& state, const ShuttleResources& resources, int level = 100) {
    const CinematicPalette& palette = resources.palettes[static_cast<std::size_t>(state.scene)];
    // Level 100 bypasses landing_fade, which would change the colours slightly by cutting each
    // component to six bits.
    convert_canvas(state.canvas, level == 100 ? palette : landing_fade(palette, level), state.rgba);
}

// Queues silence and then the scene's own sound, in that order. The image stays black until the
// scene's first draw, except in scene 0, which shows its picture right away. shuttle_finished must
// return before the resource arrays are indexed, as it is one past their last scene. The
// instrument rows are left alone, so they carry on from scene to scene.
void change_scene(ShuttleState& state, const ShuttleResources& resources, int scene) {
    state.scene = scene;
    state.frame = 0;
    state.fresh_scene = true;
    state.frame_shown = false;
    state.sounds.push_back(-1);
    std::fill(state.rgba.begin(), state.rgba.end(), 0x000000FFu);
    if (scene == shuttle_finished) {
        return;
    }
    state.sounds.push_back(scene);
    const std::vector<std::uint8_t>& first = resources.frames[static_cast<std::size_t>(scene)][0];
    state.base = first;
    if (scene == 0) {
        draw_image(state.base, resources.banks[1], cabin_image, 0, 39);
        state.canvas = state.base;
        show(state, resources);
    } else if (scene == 5) {
        // Scene 5 shares its picture file with scene 0 but leaves out the cabin image, and types
        // pages 2 and 3 of the log. scene_clock starts from 0 because it decides both the change
        // of page and the end of the scene.
        state.page = 2;
        state.typed = 1;
        state.page_complete = false;
        state.scene_clock = 0;
        seed_stars(state);
    }
}

void draw_instruments(ShuttleState& state, const ShuttleResources& resources) {
    const std::vector<SprImage>& bank = resources.banks[1];
    for (std::size_t r = 0; r < state.rows.size(); ++r) {
        InstrumentRow& row = state.rows[r];
        const RowSpec& spec = row_specs[r];
        const bool gauge = r == gauge_row;
        if (row.mode == InstrumentMode::Unrolling) {
            // The strip grows from its centre line: the first row has unroll 16 and y 11, so at
            // progress 4 it is drawn 8 high from y 23, centred on 27. After 16 draws the row
            // starts cycling and wakes the next one, which this same loop then reaches at once
            // with progress 0.
            const int a = row.progress;
            draw_image(state.canvas, bank, gauge ? gauge_backing : spec.first_image, spec.x,
                       spec.y + spec.unroll - a, std::pair{spec.width, 2 * a});
            if (a + 1 >= spec.unroll) {
                row = {InstrumentMode::Cycling, 0};
                if (r + 1 < state.rows.size()) {
                    state.rows[r + 1] = {InstrumentMode::Unrolling, 0};
                }
            } else {
                row.progress = a + 1;
            }
        } else if (row.mode == InstrumentMode::Cycling) {
            if (gauge) {
                draw_image(state.canvas, bank, gauge_backing, spec.x, spec.y);
            }
            draw_image(state.canvas, bank, spec.first_image + row.progress,
                       gauge ? spec.x + 35 : spec.x, gauge ? spec.y + 2 : spec.y);
            // Rows are drawn every time but turn to their next image only when blink_step is set.
            // draw_cockpit clears it after drawing, so a tick step that falls between two retraces
            // is not lost.
            if (state.blink_step) {
                row.progress = (row.progress + 1) % spec.cycle;
            }
        }
    }
    draw_image(state.canvas, bank, top_panel, 121, 0);
}

void draw_english_log(std::vector<std::uint8_t>& canvas, std::span<const SprImage> font,
                      std::string_view page, std::size_t typed) {
    int x = log_left;
    int y = log_top;
    for (std::size_t i = 0; i < std::min(typed, page.size()); ++i) {
        const auto byte = static_cast<std::uint8_t>(page[i]);
        if (byte == 0x0D) {
            x = log_left;
            y += log_line_height;
        } else if (byte == 0x0A) {
            continue;
        } else if (const SprImage* glyph = font_glyph(font, byte)) {
            draw_scaled_sprite(canvas, *glyph, x, y, glyph->width, glyph->height);
            x += glyph->width + 1;
        } else {
            x += missing_glyph_advance;
        }
    }
}

// The translated log as the flight computer would print it: " / " breaks a line, and the
// page sits between two rules of dashes.
std::string framed_script(std::string_view text) {
    std::string body;
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i, 3) == " / ") {
            body += "\r  ";
            i += 3;
        } else {
            body += text[i++];
        }
    }
    return std::string(20, '-') + "  " + body + "\r" + std::string(19, '-');
}

void draw_log(ShuttleState& state, const ShuttleResources& resources) {
    const std::string& english = resources.texts[static_cast<std::size_t>(state.page)];
    const std::string key = "shuttle.script.0" + std::to_string(state.page + 1);
    if (const std::optional<std::string_view> text = localize_cinematic(key, state.language)) {
        TextBox box;
        box.left = log_left;
        box.top = log_top;
        box.right = 310;
        box.bottom_limit = 90;
        box.line_height = log_line_height;
        // Both versions run on the English length: it is the total passed along with typed and the
        // test for completion below, so a page takes the same number of draws in each language.
        // One of 300 bytes completes on its 300th draw.
        layout_and_draw_text(state.canvas, resources.banks[0], framed_script(*text),
                             Reveal{state.typed, english.size()}, box);
    } else {
        draw_english_log(state.canvas, resources.banks[0], english, state.typed);
    }
    if (state.typed >= english.size()) {
        state.page_complete = true;
    } else {
        ++state.typed;
    }
}

void draw_cockpit(ShuttleState& state, const ShuttleResources& resources) {
    draw_instruments(state, resources);
    draw_log(state, resources);
    state.blink_step = false;
}

void restart_page(ShuttleState& state, int page) {
    state.page = page;
    state.typed = 1;
    state.page_complete = false;
}

void draw_stars(ShuttleState& state) {
    for (ShuttleStar& star : state.stars) {
        // With x 500, y 100 and z 2000 the star lands in column 500 * 256 / 2000 + 160 = 224 and
        // 12 rows below row 71, so in row 83. Only rows 39 to 103 are used; a star outside them or
        // off the sides is sent 4000 farther away without being drawn.
        const int sx = star.x * 256 / star.z + 160;
        const int sy = star.y * 256 / star.z;
        if (sx < 0 || sx >= cinematic_width || sy < -32 || sy > 32) {
            star.z += 4000;
            continue;
        }
        std::uint8_t& pixel =
            state.canvas[static_cast<std::size_t>((sy + 71) * cinematic_width + sx)];
        // A star is painted only where the canvas still holds index 0, so it appears behind the
        // cockpit, and draw_stars must run after draw_cockpit. Farther stars take later colours: z
        // 2000 uses entry 4, and 5500 or more the last.
        if (pixel == 0) {
            pixel = star_colours[static_cast<std::size_t>(std::min(star.z / 500, 11))];
        }
        star.z -= 10;
        // Keeps z at 1000 or more, so the divisions above never meet 0.
        if (star.z < 1000) {
            star.z += 4000;
        }
    }
}

void draw_scene(ShuttleState& state, const ShuttleResources& resources, int level = 100) {
    const auto scene = static_cast<std::size_t>(state.scene);
    switch (state.scene) {
    case 0:
        // A completed page stays until the next draw, where page 0 gives way to page 1. Page 1
        // needs no such step, because step_cabin sees its completion right after the draw and
        // leaves for scene 1.
        if (state.page_complete && state.page == 0) {
            restart_page(state, 1);
        }
        state.canvas = state.base;
        draw_cockpit(state, resources);
        break;
    case 1:
        state.canvas = resources.frames[scene][0];
        draw_image(state.canvas, resources.banks[2], state.lamp_frame + 1, 91, 145);
        // Steps 12 to 23 add a second lamp picture: step 12 gives image 5 and step 23 gives 16,
        // the last in the bank.
        if (state.lamp_steps >= 12 && state.lamp_steps <= 23) {
            draw_image(state.canvas, resources.banks[2], state.lamp_steps % 12 + 5, 16, 21);
        }
        break;
    case 5:
        // A completed page is typed again from its start until scene_clock passes 3200; then page
        // 3 takes over and repeats likewise until step_cabin ends the scene.
        if (state.page_complete) {
            restart_page(state, state.scene_clock > last_page_clock ? 3 : state.page);
        }
        state.canvas = state.base;
        draw_cockpit(state, resources);
        draw_stars(state);
        break;
    case 9:
        state.canvas = resources.frames[scene][0];
        draw_image(state.canvas, resources.banks[3], state.landing_image, 154, state.landing_y);
        break;
    default:
        state.canvas = resources.frames[scene][static_cast<std::size_t>(state.frame)];
        if (state.scene == 2) {
            // Set before each draw, so the cycling instruments change image on each retrace
            // instead of waiting for ticks as in scenes 0 and 5. The log still holds page 1, fully
            // typed since scene 0.
            state.blink_step = true;
            draw_cockpit(state, resources);
        }
        break;
    }
    show(state, resources, level);
}

void step_animated(ShuttleState& state, const ShuttleResources& resources, bool retrace,
                   bool skip) {
    const SceneSpec& spec = scene_specs[static_cast<std::size_t>(state.scene)];
    // frame_shown turns true at the scene's first draw and holds until change_scene, so neither
    // Escape nor the clock can leave a scene before its first frame has been drawn.
    if (state.frame_shown) {
        if (skip) {
            change_scene(state, resources, state.scene + 1);
            return;
        }
        // Ticks must exceed the period, so 16 means the 17th tick, and surplus ticks are dropped:
        // a late step moves on by one frame at most. Leaving after the last frame has to come
        // before the drawing, or state.frame would point past the scene's pictures.
        if (state.ticks > spec.period) {
            state.ticks = 0;
            if (++state.frame >= static_cast<int>(spec.frames)) {
                change_scene(state, resources, state.scene + 1);
                return;
            }
        }
    }
    if (retrace) {
        draw_scene(state, resources);
        state.frame_shown = true;
    }
}

void step_hangar(ShuttleState& state, const ShuttleResources& resources, bool retrace) {
    if (retrace) {
        draw_scene(state, resources);
    }
    if (state.ticks < lamp_step_ticks) {
        return;
    }
    state.ticks = 0;
    ++state.lamp_steps;
    // The lamps light one by one, then the last two alternate.
    state.lamp_frame = state.lamp_steps <= 3 ? state.lamp_steps : 2 + state.lamp_steps % 2;
    if (state.lamp_steps >= lamp_steps) {
        change_scene(state, resources, 2);
    }
}

void step_cabin(ShuttleState& state, const ShuttleResources& resources, bool retrace) {
    if (state.ticks > scene_tick_limit) {
        // Only scene 5 keeps a running clock; scene 0 ends by its pages alone. The ticks are added
        // before they are cleared, so a late step still counts in full.
        if (state.scene == 5) {
            state.scene_clock = static_cast<std::uint16_t>(state.scene_clock + state.ticks);
        }
        state.ticks = 0;
        state.blink_step = true;
    }
    if (retrace) {
        draw_scene(state, resources);
    }
    // Both exits wait for a complete page, so the log is not cut off in mid-page. They are tested
    // after the draw because the next draw in scene 5 would restart the page and clear
    // page_complete.
    if (state.scene == 0 && state.page == 1 && state.page_complete) {
        change_scene(state, resources, 1);
    } else if (state.scene == 5 && state.scene_clock > cabin_scene_clock && state.page_complete) {
        change_scene(state, resources, 6);
    }
}

void step_landing(ShuttleState& state, const ShuttleResources& resources, bool retrace) {
    if (state.fading) {
        if (retrace) {
            draw_scene(state, resources, state.fade);
            state.fade -= 2;
            if (state.fade <= 0) {
                change_scene(state, resources, shuttle_finished);
            }
        }
        return;
    }
    if (state.ticks <= landing_step_ticks) {
        return;
    }
    state.ticks = 0;
    state.landing_image += state.landing_direction;
    if (state.landing_image >= 7) {
        state.landing_direction = -1;
    } else if (state.landing_image <= 1) {
        state.landing_direction = 1;
    }
    // The twelve offsets add up to -15. From 150 the ship is at 105 after 36 steps, then at 104,
    // 101 and 99, so the 39th step ends the descent, silences the sound and starts the fade. That
    // step draws nothing; the ship at 99 first appears with the fade.
    state.landing_y += landing_dy[static_cast<std::size_t>(state.landing_step % 12)];
    ++state.landing_step;
    if (state.landing_y > landing_end_y) {
        draw_scene(state, resources);
    } else {
        state.sounds.push_back(-1);
        state.fading = true;
    }
}

std::vector<SoundCommand> take_flight_sounds(ShuttleState& state) {
    std::vector<SoundCommand> commands;
    // The exchange empties the queue, so each entry is sent once. -1 selects entry 0, the empty
    // placeholder, and scene 4 selects entry 5.
    for (const int sound : std::exchange(state.sounds, {})) {
        commands.push_back({0, static_cast<std::uint32_t>(sound + 1), sound < 0 ? 0u : 64u});
    }
    return commands;
}

} // namespace

ShuttleResources load_shuttle(const std::filesystem::path& data_folder) {
    ShuttleResources resources;
    for (std::size_t s = 0; s < shuttle_scene_count; ++s) {
        const std::string name = scene_specs[s].picture;
        const std::filesystem::path path = data_folder / name;
        AnmAnimation picture = name.ends_with(".VGA") ? load_vga(path) : load_anm(path);
        if (picture.frames.size() != scene_specs[s].frames) {
            fail("Invalid shuttle frame count");
        }
        for (const std::vector<std::uint8_t>& frame : picture.frames) {
            if (frame.size() != cinematic_pixel_count) {
                fail("Invalid shuttle frame");
            }
        }
        resources.palettes[s] = picture.palette;
        resources.palettes[s][0] = 0x000000FFu;
        resources.frames[s] = std::move(picture.frames);
    }
    for (std::size_t b = 0; b < bank_specs.size(); ++b) {
        resources.banks[b] = load_spr(data_folder / bank_specs[b].file).images;
        if (resources.banks[b].size() != bank_specs[b].images) {
            fail("Invalid shuttle sprite count");
        }
        std::ranges::for_each(resources.banks[b], check_image);
    }
    resources.texts = load_shuttle_texts(korvalen_exe_path(data_folder));
    for (const std::string& text : resources.texts) {
        if (text.empty() || text.size() > max_script_bytes) {
            fail("Invalid shuttle script");
        }
    }
    return resources;
}

std::vector<DssSound> load_shuttle_sounds(const std::filesystem::path& data_folder) {
    std::vector<DssSound> sounds(1);
    for (const SceneSpec& spec : scene_specs) {
        DssSound sound = load_dss_sound(data_folder / spec.sound);
        sound.loop = false;
        sounds.push_back(std::move(sound));
    }
    return sounds;
}

ShuttleState shuttle_flight_start(const ShuttleResources& resources, int language) {
    ShuttleState state;
    state.language = language;
    state.rows[0] = {InstrumentMode::Unrolling, 0};
    state.canvas.assign(cinematic_pixel_count, 0);
    state.rgba.assign(cinematic_pixel_count, 0x000000FFu);
    // Both buffers need their size before this call, which fills rgba and converts the canvas into
    // it for scene 0. Only the first instrument row has been started; draw_instruments wakes the
    // others in turn.
    change_scene(state, resources, 0);
    return state;
}

void shuttle_flight_step(ShuttleState& state, const ShuttleResources& resources, double seconds,
                         bool escape, bool escape_skips) {
    if (state.scene == shuttle_finished) {
        return;
    }
    if (!std::isfinite(seconds) || seconds < 0.0) {
        seconds = 0.0;
    }
    // A late host loses retraces: the phase restarts at 0 rather than keeping its remainder.
    state.retrace_phase += seconds * retraces_per_second;
    const bool retrace = state.retrace_phase >= 1.0;
    if (retrace) {
        state.retrace_phase = 0.0;
    }
    // The fraction of a tick is carried over so that short steps add up without loss. fmod keeps
    // the whole part within 16 bits, since converting a larger double to uint16_t is undefined.
    const double ticks_real = seconds * pit_ticks_per_second + state.tick_fraction;
    const double whole = std::floor(ticks_real);
    state.tick_fraction = ticks_real - whole;
    state.ticks = static_cast<std::uint16_t>(state.ticks +
                                             static_cast<std::uint16_t>(std::fmod(whole, 65536.0)));
    // Time that passed before a scene's first step, such as loading, must not count towards the
    // scene, so this step only clears the ticks. A retrace that falls in it is used up too.
    if (state.fresh_scene) {
        state.fresh_scene = false;
        state.ticks = 0;
        return;
    }
    if (is_animated(state.scene)) {
        step_animated(state, resources, retrace, escape && escape_skips);
    } else if (state.scene == 1) {
        step_hangar(state, resources, retrace);
    } else if (state.scene == 9) {
        step_landing(state, resources, retrace);
    } else {
        step_cabin(state, resources, retrace);
    }
}

CinematicResult play_shuttle_flight(platform::Window& window, platform::Renderer& renderer,
                                    const std::filesystem::path& data_folder, bool escape_skips,
                                    float gain) {
    return catch_cinematic_failure("Original shuttle failed: %s", [&] {
        const ShuttleResources resources = load_shuttle(data_folder);
        const int language = current_language_known() ? current_language() : 1;
        ShuttleState state = shuttle_flight_start(resources, language);
        CinematicAudio audio;
        // The flight can run without sound: an exception here is logged and the flight goes on,
        // whereas one from load_shuttle ends it as a failure.
        try {
            audio.open(load_shuttle_sounds(data_folder), "Original shuttle", gain);
        } catch (const std::exception& error) {
            platform::log("Original shuttle audio: %s", error.what());
        }
        platform::log("Original shuttle: nominal PIT, 70 Hz retrace and adapted 70 Hz CPU "
                      "composition (see elevator-cinematics.md)");
        audio.send(take_flight_sounds(state));

        CinematicHostOptions options;
        options.picture = ScreenPicture::Rgba;
        // Escape is the one key accepted here, which is why the step below takes a non-empty key
        // list to mean Escape.
        options.passes_key = [](const platform::KeyboardEventData& key) {
            return key.key == platform::Keycode::Escape;
        };
        CinematicScene scene;
        scene.step = [&](const SceneStep& step) {
            shuttle_flight_step(state, resources, step.seconds, !step.keys.empty(), escape_skips);
        };
        scene.finished = [&] { return state.scene == shuttle_finished; };
        scene.draw = [&](CinematicScreen& screen) {
            std::copy(state.rgba.begin(), state.rgba.end(), screen.rgba.begin());
        };
        scene.take_sounds = [&] { return take_flight_sounds(state); };
        return run_cinematic(window, renderer, options, scene, &audio);
    });
}

} // namespace korvalen
