/*
 * Plays a death as a chain of stages: a flash over the frozen game picture, a scene with a rising
 * figure or a movie, then the game-over picture with typed text, a wait for a key and a fade to
 * black. death_start checks its input and sets up the state; each death_step adds time, moves the
 * stage on and redraws the output. Fades and the figure count calls, while movie, typing and waits
 * count elapsed ticks. Apart from the flash, pictures are drawn as palette indices and tinted
 * through the palette. Sound start and stop are one-shot requests the caller collects.
 */
#include "cinematics/death_presentation.hpp"

#include "cinematics/cinematic_screen.hpp"
#include "text/cinematic_text.hpp"
#include "text/glyphs.hpp"
#include "text/localization.hpp"
#include "text/localization_table.hpp"
#include "text/utf8.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace korvalen {
namespace {

namespace fs = std::filesystem;

// About 160.008 ticks a second, so the 161-tick hold lasts about 1 s, the 1601-tick key wait about
// 10 s and a 26-tick movie frame about 0.16 s.
constexpr double ticks_per_second = 1193182.0 / 7457.0;

// Frame counts pair with the blend formulas below. A stage of N frames draws f from 0 to N - 1,
// and a fade's last f must land exactly on its end: 4 * 25 = 100 for this one, 100 - 5 * 20 = 0
// for the 21-frame fade. Changing a count means changing its step as well.
constexpr int flash_frames = 26;
constexpr int figure_frames = 175;
constexpr int into_movie_frames = 26;
constexpr int oxygen_movie_ticks = 26;
constexpr int explosion_movie_ticks = 12;
constexpr int movie_hold_ticks = 161;
constexpr int wounds_fade_frames = 21;
constexpr int movie_fade_frames = 51;
constexpr int game_over_fade_in_frames = 26;
constexpr int typing_ticks = 9;
constexpr int key_wait_ticks = 1601;
constexpr int game_over_fade_out_frames = 101;

constexpr std::array<int, death_figure_count> figure_x = {55, 75, 95, 95, 90, 55};
constexpr int figure_y = 26;

constexpr int first_line_y = 60;
constexpr int line_spacing = 10;

constexpr std::uint32_t opaque_black = 0x000000FFu;

void fail(const char* message) {
    throw std::runtime_error(message);
}

// --- Loading ---

bool full_screen(const AnmAnimation& picture) {
    return !picture.frames.empty() && std::all_of(picture.frames.begin(), picture.frames.end(),
                                                  [](const std::vector<std::uint8_t>& frame) {
                                                      return frame.size() == death_pixel_count;
                                                  });
}

// draw_image finds pixels by row times width, so the pixel count must match the size exactly.
bool whole_image(const SprImage& image) {
    return image.width >= 1 && image.width <= 320 && image.height >= 1 && image.height <= 200 &&
           image.pixels.size() == static_cast<std::size_t>(image.width) * image.height;
}

void check(const DeathResources& r) {
    if (!full_screen(r.scene) || !full_screen(r.suffocation) || !full_screen(r.game_over)) {
        fail("Invalid death framebuffer");
    }
    // The lines are a table of eight by their type.
    if (r.figure.size() != death_figure_count || r.font.size() < game_over_glyph_count) {
        fail("Invalid death sprite/text resources");
    }
    if (!std::all_of(r.figure.begin(), r.figure.end(), whole_image) ||
        !std::all_of(r.font.begin(), r.font.end(), whole_image)) {
        fail("Invalid death sprite");
    }
}

struct Files {
    AnmAnimation scene;
    std::vector<SprImage> figure;
    AnmAnimation suffocation;
    AnmAnimation game_over;
    std::vector<SprImage> font;
};

Files read_files(const fs::path& data) {
    Files f;
    f.scene = load_vga(data / "MORT0.VGA");
    f.figure = load_spr(data / "MORT0.SPR").images;
    f.suffocation = load_anm(data / "MORT1.ANM");
    f.game_over = load_vga(data / "GAMEOVER.VGA");
    f.font = load_spr(data / "TYPOOVER.SPR").images;
    return f;
}

DeathResources assemble(Files files, const GameOverTexts& lines) {
    DeathResources r;
    r.scene = std::move(files.scene);
    r.figure = std::move(files.figure);
    r.suffocation = std::move(files.suffocation);
    r.game_over = std::move(files.game_over);
    r.font = std::move(files.font);
    r.lines = lines;
    check(r);
    return r;
}

// --- Colours ---
// The DOS palette had 64 levels per component: every blend works on those levels.

using Ramp = std::array<std::uint8_t, 256>;

// Rounds to the nearest level: 128 becomes (8064 + 127) / 255 = 32, and eight_bit turns 32 into
// 130. Black and full brightness survive the round trip unchanged.
int six_bit(int c8) {
    return (c8 * 63 + 127) / 255;
}

std::uint8_t eight_bit(int c6) {
    return static_cast<std::uint8_t>((std::clamp(c6, 0, 63) * 255 + 31) / 63);
}

// Tabulates a blend for the 256 possible component values, so a tint costs three lookups a pixel
// however complex the blend is.
template <typename Blend>
Ramp ramp(Blend blend) {
    Ramp out{};
    for (int c8 = 0; c8 < 256; ++c8) {
        out[static_cast<std::size_t>(c8)] = eight_bit(blend(six_bit(c8)));
    }
    return out;
}

// Moves level percent of the way to target in whole numbers that round down: level 50, target 63
// and c6 20 give 31 + 10 = 41. Level 0 keeps the colour and level 100 gives the target alone.
Ramp towards(int level, int target) {
    return ramp([=](int c6) {
        return level * target / 100 + ((((100 - level) * 65536) / 100) * c6 >> 16);
    });
}

Ramp fade(int percent) {
    return ramp([=](int c6) { return percent * c6 / 100; });
}

// What each component of a picture goes through; none for its own colours.
struct Tint {
    Ramp red;
    Ramp green;
    Ramp blue;
};

Tint grey_tint(const Ramp& all) {
    return {all, all, all};
}

Tint red_tint(int level) {
    const Ramp dark = towards(level, 0);
    return {towards(level, 63), dark, dark};
}

std::uint32_t tinted(std::uint32_t pixel, const Tint& tint) {
    return std::uint32_t{tint.red[pixel >> 24]} << 24 |
           std::uint32_t{tint.green[(pixel >> 16) & 0xFF]} << 16 |
           std::uint32_t{tint.blue[(pixel >> 8) & 0xFF]} << 8 | 0xFFu;
}

// Each kind reaches level 100 at f = 25. Oxygen starts at 75 and climbs by 1 a frame, while the
// others start at 0 and climb by 4.
Tint flash_tint(DeathKind kind, int f) {
    switch (kind) {
    case DeathKind::Wounds:
        return red_tint(4 * f);
    case DeathKind::Oxygen:
        return grey_tint(towards(f + 75, 63));
    default:
        return grey_tint(towards(4 * f, 63));
    }
}

std::optional<Tint> picture_tint(const DeathState& s) {
    const int f = s.frame_count;
    switch (s.stage) {
    case DeathStage::RisingFigure:
        // Picks up at the full red the flash ended on and clears it by 4 percent a frame; from
        // frame 26 the scene has its own colours.
        return f <= 25 ? std::optional<Tint>(red_tint((25 - f) * 4)) : std::nullopt;
    case DeathStage::IntoMovie:
        // Fades from the flash's white into the movie: f = 10 with c6 20 gives 37 + 7 = 44, and f
        // = 25 gives c6 itself, since 25 * 262144 / 100 is 65536.
        return grey_tint(ramp(
            [=](int c6) { return (63 * (100 - 4 * f)) / 100 + ((f * 262144 / 100) * c6 >> 16); }));
    case DeathStage::SceneFadeOut:
        return grey_tint(fade(s.kind == DeathKind::Wounds ? 100 - 5 * f : 100 - 2 * f));
    case DeathStage::GameOverFadeIn:
        return grey_tint(ramp([=](int c6) { return f * c6 / 25; }));
    case DeathStage::GameOverFadeOut:
        return grey_tint(fade(100 - f));
    default:
        return std::nullopt;
    }
}

// --- Pictures ---

// Where a drawing may write, inclusive.
struct Window {
    int left = 0;
    int top = 0;
    int right = 319;
    int bottom = 199;
};

// The figure rises out of this part of the scene.
constexpr Window figure_window{55, 26, 264, 173};

// Opaque pixels of an image whose top-left corner is at (x, y), within the window.
void draw_image(std::span<std::uint8_t> canvas, const SprImage& image, int x, int y,
                const Window& window) {
    if (image.width < 1 || image.height < 1 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
        return;
    }
    // Clips before the loops: with x = 50 and left = 55 the first column is 5, and an image wholly
    // outside leaves an empty range. The window itself must lie within the 320x200 canvas.
    const int first_column = std::max(0, window.left - x);
    const int end_column = std::min(image.width, window.right + 1 - x);
    const int first_row = std::max(0, window.top - y);
    const int end_row = std::min(image.height, window.bottom + 1 - y);
    for (int row = first_row; row < end_row; ++row) {
        const int source = row * image.width;
        // May be negative when x or y is, but the clipped rows and columns bring the final index
        // back into the canvas.
        const int target = (y + row) * 320 + x;
        for (int column = first_column; column < end_column; ++column) {
            const std::uint8_t value = image.pixels[static_cast<std::size_t>(source + column)];
            if (value != 0) {
                canvas[static_cast<std::size_t>(target + column)] = value;
            }
        }
    }
}

// A null result, as for an explosion movie that is not loaded, makes draw show black.
const AnmAnimation* scene_picture(const DeathState& s, const DeathResources& r) {
    switch (s.kind) {
    case DeathKind::Wounds:
        return &r.scene;
    case DeathKind::Oxygen:
        return &r.suffocation;
    default:
        return r.ship_explosion ? &*r.ship_explosion : nullptr;
    }
}

// The picture a stage shows and which of its frames.
const AnmAnimation* stage_picture(const DeathState& s, const DeathResources& r, int& frame) {
    // Compares stages by their order, so the game-over stages must be declared after the scene
    // stages.
    if (s.stage >= DeathStage::GameOverFadeIn) {
        frame = 0;
        return &r.game_over;
    }
    frame = s.kind == DeathKind::Wounds ? 0 : s.movie_frame;
    return scene_picture(s, r);
}

void copy_frame(std::vector<std::uint8_t>& canvas, const AnmAnimation* picture, int frame) {
    const bool present = picture != nullptr && frame >= 0 &&
                         static_cast<std::size_t>(frame) < picture->frames.size() &&
                         picture->frames[static_cast<std::size_t>(frame)].size() == canvas.size();
    if (present) {
        const std::vector<std::uint8_t>& source = picture->frames[static_cast<std::size_t>(frame)];
        std::copy(source.begin(), source.end(), canvas.begin());
    } else {
        std::fill(canvas.begin(), canvas.end(), std::uint8_t{0});
    }
}

void draw_figure(DeathState& s, const DeathResources& r) {
    if (r.figure.size() < death_figure_count) {
        return;
    }
    // Changes pose every frame and climbs a pixel a frame: frame 8 shows pose 2 at x = 95 and y =
    // 18, each less the image's anchor.
    const auto pose = static_cast<std::size_t>(s.frame_count % 6);
    const SprImage& image = r.figure[pose];
    draw_image(s.canvas, image, figure_x[pose] - image.anchor_x,
               figure_y - s.frame_count - image.anchor_y, figure_window);
}

// --- Game-over lines ---

std::span<const SprImage> game_over_font(const DeathResources& r) {
    return std::span(r.font).first(std::min(r.font.size(), game_over_glyph_count));
}

// Counts bytes over all lines. The total also sets how long the typing of a translation lasts, so
// the languages take the same time.
std::size_t english_length(const DeathResources& r) {
    return std::accumulate(
        r.lines.begin(), r.lines.end(), std::size_t{0},
        [](std::size_t sum, const std::string& line) { return sum + line.size(); });
}

void draw_english_lines(DeathState& s, const DeathResources& r) {
    const FontGlyphs glyphs(game_over_font(r));
    // A single budget runs through the lines in order, so a line starts only after the one above
    // is complete.
    std::size_t remaining = s.revealed;
    for (std::size_t i = 0; i < r.lines.size() && remaining > 0; ++i) {
        const std::string& line = r.lines[i];
        const int y = first_line_y + line_spacing * static_cast<int>(i);
        int width = 0;
        for (const char byte : line) {
            width += glyphs.advance(static_cast<std::uint8_t>(byte));
        }
        // Centred by the width of the full line, so the text does not shift as it is typed; a line
        // wider than 320 starts at 0.
        int x = std::max(0, 320 - width) / 2;
        for (std::size_t b = 0; b < line.size() && remaining > 0; ++b, --remaining) {
            const auto byte = static_cast<std::uint8_t>(line[b]);
            if (const SprImage* glyph = glyphs.glyph(byte)) {
                draw_image(s.canvas, *glyph, x - glyph->anchor_x, y - glyph->anchor_y, Window{});
            }
            x += glyphs.advance(byte);
        }
    }
}

// Counts characters rather than bytes, since a translated letter can take several bytes in UTF-8.
// Each decoded length must be at least 1 or the loop would not end.
std::size_t decoded_count(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count) {
        at += decode_utf8_char(text, at).length;
    }
    return count;
}

void draw_translated_lines(DeathState& s, const DeathResources& r) {
    std::array<std::string_view, game_over_line_count> texts;
    std::array<std::size_t, game_over_line_count> counts{};
    std::size_t all = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i] = s.text.lines[i].empty() ? std::string_view(r.lines[i]) : s.text.lines[i];
        counts[i] = decoded_count(texts[i]);
        all += counts[i];
    }
    const std::size_t english = english_length(r);
    std::size_t remaining = all;
    // Scales typed English bytes to translated characters: with 200 bytes and 240 characters, one
    // byte gives (240 + 199) / 200 = 2 and all 200 give 240. Without English text everything shows
    // at once.
    if (english > 0) {
        // Rounded up, so the first typed byte already shows a character.
        remaining = (all * std::min(english, s.revealed) + english - 1) / english;
    }
    const std::span<const SprImage> font = game_over_font(r);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::size_t n = counts[i];
        const long long width = decoded_text_width(font, texts[i]);
        TextBox box;
        box.left = static_cast<int>(std::max(0LL, (320 - width) / 2));
        box.top = first_line_y + line_spacing * static_cast<int>(i);
        box.bottom_limit = box.top + line_spacing;
        box.line_height = line_spacing;
        layout_and_draw_text(s.canvas, font, texts[i],
                             Reveal{std::min(n, remaining), std::max<std::size_t>(n, 1)}, box);
        remaining -= std::min(n, remaining);
    }
}

// --- Drawing ---

void draw_flash(DeathState& s) {
    // Tints the untouched frozen picture afresh each frame; tinting the last output again would
    // compound the effect.
    const Tint tint = flash_tint(s.kind, s.frame_count);
    std::transform(s.frozen.begin(), s.frozen.end(), s.output.begin(),
                   [&tint](std::uint32_t pixel) { return tinted(pixel, tint); });
}

void draw(DeathState& s, const DeathResources& r) {
    if (s.stage == DeathStage::Flash) {
        draw_flash(s);
        return;
    }
    if (s.stage == DeathStage::Over) {
        std::fill(s.output.begin(), s.output.end(), opaque_black);
        return;
    }
    int frame = 0;
    const AnmAnimation* picture = stage_picture(s, r, frame);
    copy_frame(s.canvas, picture, frame);
    if (s.stage == DeathStage::RisingFigure) {
        draw_figure(s, r);
    }
    if (s.stage >= DeathStage::Typing) {
        if (s.text.translated) {
            draw_translated_lines(s, r);
        } else {
            draw_english_lines(s, r);
        }
    }
    // Figure and text are on the canvas before the palette is tinted, so they fade along with the
    // picture. Without a picture the palette stays black, which hides whatever the canvas holds.
    CinematicPalette palette{};
    palette.fill(opaque_black);
    if (picture != nullptr) {
        palette = picture->palette;
    }
    if (const std::optional<Tint> tint = picture_tint(s)) {
        for (std::uint32_t& colour : palette) {
            colour = tinted(colour, *tint);
        }
    }
    convert_canvas(s.canvas, palette, s.output);
}

// --- Stepping ---

void enter(DeathState& s, DeathStage next) {
    // The movie's first frame may advance at once by the ticks gathered while fading into it.
    if (!(s.stage == DeathStage::IntoMovie && next == DeathStage::Movie)) {
        s.ticks = 0.0;
    }
    s.stage = next;
    // The new stage's first drawing reads this as f = 0, so stage changes after death_start have
    // to go through here.
    s.frame_count = 0;
}

// Moves on by one frame a call at most and drops surplus ticks. Reaching the last frame starts the
// hold at once, and a missing or single-frame movie goes straight to it.
void step_movie(DeathState& s, const DeathResources& r) {
    const int period =
        s.kind == DeathKind::ShipExplosion ? explosion_movie_ticks : oxygen_movie_ticks;
    if (s.ticks >= period) {
        s.ticks = 0.0;
        ++s.movie_frame;
    }
    const AnmAnimation* movie = scene_picture(s, r);
    const int last = movie != nullptr ? static_cast<int>(movie->frames.size()) - 1 : 0;
    if (s.movie_frame >= last) {
        s.movie_frame = std::max(last, 0);
        enter(s, DeathStage::MovieHold);
    }
}

// With steps of 16 ms, about 2.56 ticks, a byte appears every fourth step, as surplus ticks are
// dropped. Without English text the wait for a key begins at once.
void step_typing(DeathState& s, const DeathResources& r, bool any_key_held) {
    const std::size_t total = english_length(r);
    if (s.revealed < total && s.ticks >= typing_ticks) {
        s.ticks = 0.0;
        ++s.revealed;
    }
    if (s.revealed >= total) {
        s.ready_for_key = !any_key_held;
        enter(s, DeathStage::WaitForKey);
    }
}

// A key still held from the typing must be let go before a press counts.
void step_wait(DeathState& s, bool key_pressed, bool any_key_held) {
    if (!s.ready_for_key) {
        if (!any_key_held) {
            s.ready_for_key = true;
            // The timeout runs from the release, so it cannot expire while a key from the typing
            // is still held.
            s.ticks = 0.0;
        }
    } else if (key_pressed || s.ticks >= key_wait_ticks) {
        enter(s, DeathStage::GameOverFadeOut);
    }
}

void advance(DeathState& s, const DeathResources& r, bool key_pressed, bool any_key_held) {
    const bool wounds = s.kind == DeathKind::Wounds;
    const int f = ++s.frame_count;
    switch (s.stage) {
    case DeathStage::Flash:
        if (f >= flash_frames) {
            s.sound_request = true;
            enter(s, wounds ? DeathStage::RisingFigure : DeathStage::IntoMovie);
        }
        break;
    case DeathStage::RisingFigure:
        if (f >= figure_frames) {
            enter(s, DeathStage::SceneFadeOut);
        }
        break;
    case DeathStage::IntoMovie:
        if (f >= into_movie_frames) {
            s.movie_frame = 0;
            enter(s, DeathStage::Movie);
        }
        break;
    case DeathStage::Movie:
        step_movie(s, r);
        break;
    case DeathStage::MovieHold:
        if (s.ticks >= movie_hold_ticks) {
            // For the explosion the stop request comes when the hold ends, before the fade; for
            // the other kinds it comes after the fade. The or keeps a request that has not been
            // taken yet.
            s.stop_request = s.stop_request || s.kind == DeathKind::ShipExplosion;
            enter(s, DeathStage::SceneFadeOut);
        }
        break;
    case DeathStage::SceneFadeOut:
        if (f >= (wounds ? wounds_fade_frames : movie_fade_frames)) {
            s.stop_request = s.stop_request || s.kind != DeathKind::ShipExplosion;
            enter(s, DeathStage::GameOverFadeIn);
        }
        break;
    case DeathStage::GameOverFadeIn:
        if (f >= game_over_fade_in_frames) {
            s.revealed = 1;
            enter(s, DeathStage::Typing);
        }
        break;
    case DeathStage::Typing:
        step_typing(s, r, any_key_held);
        break;
    case DeathStage::WaitForKey:
        step_wait(s, key_pressed, any_key_held);
        break;
    case DeathStage::GameOverFadeOut:
        if (f >= game_over_fade_out_frames) {
            enter(s, DeathStage::Over);
        }
        break;
    case DeathStage::Inactive:
    case DeathStage::Over:
        break;
    }
}

bool running(const DeathState& s) {
    return s.stage != DeathStage::Inactive && s.stage != DeathStage::Over;
}

} // namespace

DeathResources load_death_resources(const fs::path& data_folder) {
    Files files = read_files(data_folder);
    const GameOverTexts lines = load_game_over_texts(korvalen_exe_path(data_folder));
    return assemble(std::move(files), lines);
}

DeathResources load_death_resources(const fs::path& data_folder, const GameOverTexts& lines) {
    return assemble(read_files(data_folder), lines);
}

AnmAnimation load_ship_explosion(const fs::path& data_folder) {
    AnmAnimation movie = load_anm(data_folder / "VAIS_EXP.ANM");
    if (movie.frames.size() != ship_explosion_frames || !full_screen(movie)) {
        fail("Invalid ship explosion movie");
    }
    return movie;
}

// Has to run before death_start is given ShipExplosion, which throws without the movie. If loading
// throws, the resources stay as they were and a later call tries again.
void ensure_ship_explosion(DeathResources& resources, const fs::path& data_folder) {
    if (!resources.ship_explosion) {
        resources.ship_explosion = load_ship_explosion(data_folder);
    }
}

// English leaves translated false, which selects drawing byte by byte. A language that is neither
// English nor Spanish gets French, and a line without a table row stays empty and is later drawn
// in English.
GameOverTranslation game_over_translation(int language) {
    GameOverTranslation translation;
    if (language == language_english) {
        return translation;
    }
    translation.translated = true;
    for (std::size_t i = 0; i < game_over_line_count; ++i) {
        const std::string key = "ending.game_over.line.0" + std::to_string(i + 1);
        for (const CinematicText& row : cinematic_texts()) {
            if (row.key == key) {
                translation.lines[i] = language == language_spanish ? row.spanish : row.french;
                break;
            }
        }
    }
    return translation;
}

void death_start(DeathState& state, const DeathResources& resources, DeathKind kind,
                 std::span<const std::uint32_t> game_frame, GameOverTranslation text) {
    // A death already playing is left to finish; once it is over, another may start.
    if (running(state) || kind == DeathKind::None) {
        return;
    }
    if (game_frame.size() != death_pixel_count) {
        fail("Death needs the original 320x200 canvas");
    }
    if (kind == DeathKind::ShipExplosion && !resources.ship_explosion) {
        fail("Missing ship explosion movie");
    }
    // The checks come first, so their throws leave the old state intact. This line frees the old
    // buffers, so game_frame must not be a view of this state's own output.
    state = DeathState{};
    state.kind = kind;
    state.stage = DeathStage::Flash;
    state.text = std::move(text);
    state.frozen.assign(game_frame.begin(), game_frame.end());
    state.canvas.assign(death_pixel_count, 0);
    state.output.assign(death_pixel_count, opaque_black);
    draw(state, resources);
}

// Meant to be called once per shown picture, with death_frame_wait_ms giving the pause:
// frame-counted stages move one frame a call whatever seconds says. Negative, infinite and NaN
// times change nothing.
void death_step(DeathState& state, const DeathResources& resources, double seconds,
                bool key_pressed, bool any_key_held) {
    if (!running(state) || !std::isfinite(seconds) || seconds < 0.0) {
        return;
    }
    state.ticks += seconds * ticks_per_second;
    advance(state, resources, key_pressed, any_key_held);
    draw(state, resources);
}

// Stays true once the death is over; death_over tells the two apart.
bool death_active(const DeathState& state) {
    return state.stage != DeathStage::Inactive;
}

bool death_over(const DeathState& state) {
    return state.stage == DeathStage::Over;
}

// Reading clears the request, so the caller must act on it when it is seen.
bool take_sound_request(DeathState& state) {
    return std::exchange(state.sound_request, false);
}

bool take_stop_request(DeathState& state) {
    return std::exchange(state.stop_request, false);
}

std::span<const std::uint32_t> death_output(const DeathState& state) {
    return state.output;
}

// The figure rises at half the pace of other stages: 175 frames of 32 ms make 5.6 s.
int death_frame_wait_ms(const DeathState& state) {
    return state.stage == DeathStage::RisingFigure ? 32 : 16;
}

std::optional<int> death_sound_effect(DeathKind kind) {
    switch (kind) {
    case DeathKind::Wounds:
        return 25;
    case DeathKind::Oxygen:
        return 26;
    case DeathKind::ShipExplosion:
        return 29;
    case DeathKind::None:
        break;
    }
    return std::nullopt;
}

} // namespace korvalen
