/*
 * Runs a sequence of numbered scenes: a logo shrinks into place, an animation and the held logo
 * play twice, the logo grows away, then a card, a title shown twice and four more cards follow.
 * Loading checks the sizes that later copies and indexing rely on. Each step advances a clock;
 * card holds are tested every step, while other phases move on retraces. Scenes draw into an
 * indexed canvas, converted through the faded palette to the RGBA picture handed to the host.
 */
#include "cinematics/presentation.hpp"

#include "cinematics/canvas_sprite.hpp"
#include "cinematics/cinematic_host.hpp"
#include "cinematics/cinematic_screen.hpp"
#include "formats/palette.hpp"
#include "text/cinematic_text.hpp"
#include "text/glyphs.hpp"
#include "text/localization.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

namespace korvalen {
namespace {

constexpr std::array<const char*, 5> card_files = {"PRESENTE.VGA", "WHO1.VGA", "WHO2.VGA",
                                                   "WHO3.VGA", "WHO4.VGA"};
constexpr std::array<const char*, 5> caption_keys = {
    "intro.presente", "intro.who.01", "intro.who.02", "intro.who.03", "intro.who.04"};
constexpr std::uint16_t card_hold_ticks = 800;
constexpr int zoom_ticks = 160;
constexpr int logo_hold_retraces = 70;

void fail(const char* message) {
    throw std::runtime_error(message);
}

// Entry 0 is forced to opaque black whatever the file holds, so canvas areas filled with 0 appear
// black around the logo.
CinematicPalette packed(const Palette& palette) {
    CinematicPalette out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Rgb c = palette.colors[i];
        out[i] = (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) |
                 (std::uint32_t{c.b} << 8) | 0xFFu;
    }
    out[0] = 0x000000FFu;
    return out;
}

// Later code copies whole frames into the fixed-size canvas and reads card frame 0 without
// checking, so both counts must hold here.
AnmAnimation checked(AnmAnimation animation, std::size_t frames) {
    if (animation.frames.size() != frames) {
        fail("Unsupported original presentation frame count");
    }
    for (const std::vector<std::uint8_t>& frame : animation.frames) {
        if (frame.size() != cinematic_pixel_count) {
            fail("Invalid original presentation canvas");
        }
    }
    return animation;
}

// Returns a copy, so the bank passed in can be a temporary that ends with the call.
SprImage checked_logo(const SprBank& bank) {
    if (bank.images.empty()) {
        fail("Invalid CONCEPT sprite");
    }
    const SprImage& logo = bank.images.front();
    if (logo.width < 1 || logo.width > 320 || logo.height < 1 || logo.height > 200 ||
        logo.anchor_x > 320 || logo.anchor_y > 200 ||
        logo.pixels.size() != static_cast<std::size_t>(logo.width) * logo.height) {
        fail("Invalid CONCEPT sprite");
    }
    return logo;
}

// A font in the cinematic glyph order over the helmet font's capitals and digits; small letters
// share the capitals, and the marks have no glyph.
std::vector<SprImage> helmet_glyph_order(const std::vector<SprImage>& helmet) {
    SprImage none;
    none.width = -1; // not a whole image: the text renderer gives it no glyph
    std::vector<SprImage> font(76, none);
    // Helmet images 68 to 77 are the digits and 42 to 67 the capitals. The highest index read is
    // 77, within the 86 images that load_presentation requires.
    for (int i = 0; i < 10; ++i) {
        font[static_cast<std::size_t>(i)] = helmet[static_cast<std::size_t>(68 + i)];
    }
    for (int i = 0; i < 26; ++i) {
        font[static_cast<std::size_t>(10 + i)] = helmet[static_cast<std::size_t>(42 + i)];
        font[static_cast<std::size_t>(36 + i)] = helmet[static_cast<std::size_t>(42 + i)];
    }
    return font;
}

// Index 0 is left out because the callers' palettes force it to black. The strict comparison keeps
// the lowest index on a tie, and an all-black palette gives 1.
int brightest_index(const CinematicPalette& palette) {
    int best = 1;
    unsigned best_sum = 0;
    for (int i = 1; i < 256; ++i) {
        const std::uint32_t c = palette[static_cast<std::size_t>(i)];
        const unsigned sum = ((c >> 24) & 0xFF) + ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF);
        if (sum > best_sum) {
            best_sum = sum;
            best = i;
        }
    }
    return best;
}

// Starts from the unfaded palette each time, so rounding does not build up across fade steps. A
// change to canvas, palette or level reaches the picture through this call.
void convert(PresentationState& state) {
    convert_canvas(state.canvas, fade_palette(state.palette, state.level), state.rgba);
}

// Replaces a card's painted caption with its Spanish text in the helmet font.
void draw_caption(PresentationState& state, const PresentationResources& resources,
                  std::size_t card) {
    if (state.language != 2 || resources.helmet_font.empty()) {
        return;
    }
    const std::optional<std::string_view> text = localize_cinematic(caption_keys[card], 2);
    if (!text) {
        return;
    }
    const bool presente = card == 0;
    const int first_row = presente ? 83 : 77;
    const int last_row = presente ? 102 : 91;
    // Clears the painted letters by colour: a pixel goes to black only when red, green and blue
    // are all above 180, which keeps darker artwork around them. (181, 181, 181) is cleared; (255,
    // 255, 180) stays.
    for (int row = first_row; row <= last_row; ++row) {
        for (int x = 45; x <= 274; ++x) {
            std::uint8_t& pixel = state.canvas[static_cast<std::size_t>(row * 320 + x)];
            const std::uint32_t c = state.palette[pixel];
            if (((c >> 24) & 0xFF) > 0xB4 && ((c >> 16) & 0xFF) > 0xB4 &&
                ((c >> 8) & 0xFF) > 0xB4) {
                pixel = 0;
            }
        }
    }
    const std::vector<SprImage> font = helmet_glyph_order(resources.helmet_font);
    const int width = static_cast<int>(decoded_text_width(font, *text));
    TextBox box;
    // Centres the text on the 320-pixel row: a width of 200 gives left 60, and text wider than 320
    // starts at 0.
    box.left = std::max(0, (320 - width) / 2);
    box.top = presente ? 88 : 79;
    box.bottom_limit = presente ? 104 : 93;
    layout_and_draw_text(state.canvas, font, *text, Reveal{text->size(), text->size()}, box,
                         static_cast<std::uint8_t>(brightest_index(state.palette)));
}

// Moves from an oversized dark logo at 0 to its resting place at 160. At 0 the rectangle is 532 by
// 328 at (-106, -64), level 0; at 80 it is 333 by 205 at (-9, -5), level 50; at 160 it is 133 by
// 82 at (89, 54), level 100.
void draw_zoom(PresentationState& state, const PresentationResources& resources, int a) {
    std::fill(state.canvas.begin(), state.canvas.end(), std::uint8_t{0});
    draw_scaled_sprite(state.canvas, resources.logo, 195 * a / 160 - 106, 118 * a / 160 - 64,
                       532 - 399 * a / 160, 328 - 246 * a / 160);
    state.level = std::clamp(100 * a / 160, 0, 100);
    convert(state);
}

void show_frame(PresentationState& state, const AnmAnimation& animation) {
    const std::vector<std::uint8_t>& frame =
        animation.frames[static_cast<std::size_t>(state.frame)];
    std::copy(frame.begin(), frame.end(), state.canvas.begin());
    convert(state);
}

// Resets the per-scene counters but leaves second_pass alone, because it has to survive the
// restarts of scenes 1 and 5.
void begin_scene(PresentationState& state, const PresentationResources& resources, int scene) {
    state.scene = scene;
    state.ticks = 0;
    state.retraces = 0;
    state.frame = 0;
    switch (scene) {
    case 0:
    case 3:
        state.phase = PresentationPhase::Zoom;
        state.palette = resources.concept_palette;
        draw_zoom(state, resources, scene == 0 ? 0 : zoom_ticks);
        break;
    case 1:
    case 5: {
        const AnmAnimation& animation = scene == 1 ? resources.logo_animation : resources.title;
        state.palette = animation.palette;
        state.palette[0] = 0x000000FFu;
        state.phase = scene == 1 ? PresentationPhase::Play : PresentationPhase::FadeIn;
        state.level = scene == 1 ? 100 : 0;
        show_frame(state, animation);
        break;
    }
    case 2:
        state.phase = PresentationPhase::Hold;
        state.palette = resources.concept_palette;
        std::fill(state.canvas.begin(), state.canvas.end(), std::uint8_t{0});
        draw_scaled_sprite(state.canvas, resources.logo, 89 - resources.logo.anchor_x,
                           54 - resources.logo.anchor_y, resources.logo.width,
                           resources.logo.height);
        state.level = 100;
        convert(state);
        break;
    case presentation_finished:
        std::fill(state.canvas.begin(), state.canvas.end(), std::uint8_t{0});
        std::fill(state.rgba.begin(), state.rgba.end(), 0x000000FFu);
        break;
    default: {
        // Subtracting 5 steps over the title, which is scene 5: scenes 6 to 9 give cards 1 to 4.
        const std::size_t card = scene == 4 ? 0 : static_cast<std::size_t>(scene - 5);
        const AnmAnimation& picture = resources.cards[card];
        state.phase = PresentationPhase::FadeIn;
        state.level = 0;
        state.palette = picture.palette;
        state.palette[0] = 0x000000FFu;
        std::copy(picture.frames[0].begin(), picture.frames[0].end(), state.canvas.begin());
        // Needs the palette and canvas in place, since it tests colours through one and edits the
        // other. Converting afterwards lets the new text fade in with the card.
        draw_caption(state, resources, card);
        convert(state);
        break;
    }
    }
}

void step_play(PresentationState& state, const PresentationResources& resources) {
    // A frame is due at the seventh tick in scene 1 and the ninth in the title. This runs on
    // retraces, so ticks can overshoot, and the reset drops the excess.
    if (state.ticks <= (state.scene == 1 ? 6 : 8)) {
        return;
    }
    state.ticks = 0;
    const AnmAnimation& animation = state.scene == 1 ? resources.logo_animation : resources.title;
    if (++state.frame < static_cast<int>(animation.frames.size())) {
        show_frame(state, animation);
    } else if (state.scene == 1) {
        begin_scene(state, resources, 2);
    } else if (!state.second_pass) {
        state.second_pass = true;
        begin_scene(state, resources, 5);
    } else {
        begin_scene(state, resources, 6);
    }
}

void step_on_retrace(PresentationState& state, const PresentationResources& resources) {
    switch (state.phase) {
    case PresentationPhase::Zoom:
        // Ticks are capped at 160 so a late step cannot push the zoom past its end. Scene 3 runs
        // backwards: 40 ticks give 120, so the logo grows and darkens.
        draw_zoom(state, resources,
                  state.scene == 0 ? std::min<int>(state.ticks, zoom_ticks)
                                   : zoom_ticks - std::min<int>(state.ticks, zoom_ticks));
        if (state.ticks >= zoom_ticks) {
            begin_scene(state, resources, state.scene == 0 ? 1 : 4);
        }
        break;
    case PresentationPhase::FadeIn:
        state.level = std::min(state.level + 4, 100);
        convert(state);
        if (state.level > 99) {
            state.phase = state.scene == 5 ? PresentationPhase::Play : PresentationPhase::Hold;
            // A card's hold counts from zero. The title keeps the ticks gathered during its fade,
            // and they count towards its first frame.
            if (state.phase == PresentationPhase::Hold) {
                state.ticks = 0;
            }
        }
        break;
    case PresentationPhase::FadeOut:
        // From 100, the 25th retrace reaches 0 and the 26th changes the scene.
        if (state.level > 0) {
            state.level = std::max(state.level - 4, 0);
            convert(state);
        } else if (state.scene == 4) {
            // The logo loop uses the same flag, so it is cleared before the title counts its own
            // two passes.
            state.second_pass = false;
            begin_scene(state, resources, 5);
        } else {
            begin_scene(state, resources, state.scene + 1);
        }
        break;
    case PresentationPhase::Hold: // only the logo of scene 2 holds on retraces
        if (++state.retraces >= logo_hold_retraces) {
            // With the flag clear, this sets it and returns to scene 1; with it set, this clears
            // it and goes on to scene 3.
            const bool again = !state.second_pass;
            state.second_pass = again;
            begin_scene(state, resources, again ? 1 : 3);
        }
        break;
    case PresentationPhase::Play:
        step_play(state, resources);
        break;
    }
}

} // namespace

PresentationResources load_presentation(const std::filesystem::path& data_folder) {
    PresentationResources resources;
    resources.concept_palette = packed(load_pal(data_folder / "CONCEPT.PAL"));
    resources.logo = checked_logo(load_spr(data_folder / "CONCEPT.SPR"));
    resources.logo_animation = checked(load_anm(data_folder / "CONCEPT.ANM"), 24);
    resources.title = checked(load_anm(data_folder / "TITRE.ANM"), 18);
    for (std::size_t i = 0; i < card_files.size(); ++i) {
        resources.cards[i] = checked(load_vga(data_folder / card_files[i]), 1);
    }
    resources.helmet_font = load_spr(data_folder / "CASQUE.SPR").images;
    // An empty font is accepted and leaves the painted captions in place; otherwise the exact
    // count protects the fixed indices in helmet_glyph_order.
    if (!resources.helmet_font.empty() && resources.helmet_font.size() != 86) {
        fail("Invalid credit font");
    }
    return resources;
}

PresentationState presentation_start(const PresentationResources& resources, int language) {
    PresentationState state;
    state.language = language;
    // Both buffers need their full size before begin_scene, which writes into existing elements
    // and does not resize them.
    state.canvas.assign(cinematic_pixel_count, 0);
    state.rgba.assign(cinematic_pixel_count, 0x000000FFu);
    begin_scene(state, resources, 0);
    return state;
}

void presentation_step(PresentationState& state, const PresentationResources& resources,
                       double seconds, bool key_pressed) {
    if (state.scene == presentation_finished || !std::isfinite(seconds) || seconds < 0.0) {
        return;
    }
    // A key is remembered until a card's hold uses it, so one pressed during an earlier zoom, fade
    // or animation ends the next card's hold at once.
    state.key_pressed = state.key_pressed || key_pressed;
    const DosClockStep clock = state.clock.advance(seconds);
    state.ticks = static_cast<std::uint16_t>(state.ticks + clock.ticks);
    if (state.phase == PresentationPhase::Hold && state.scene != 2) {
        if (state.key_pressed || state.ticks > card_hold_ticks) {
            state.key_pressed = false;
            state.level = 100;
            state.phase = PresentationPhase::FadeOut;
        }
        return;
    }
    if (clock.retrace) {
        step_on_retrace(state, resources);
    }
}

CinematicResult play_original_presentation(platform::Window& window, platform::Renderer& renderer,
                                           const std::filesystem::path& data_folder) {
    return catch_cinematic_failure("Original startup presentation failed: %s", [&] {
        // Loading inside the wrapped call lets exceptions from the size checks reach the failure
        // handler. The lambdas below refer to these locals, so they must outlive run_cinematic.
        const PresentationResources resources = load_presentation(data_folder);
        const int language = current_language_known() ? current_language() : 1;
        PresentationState state = presentation_start(resources, language);
        CinematicHostOptions options;
        // The default timing: every loop, the real seconds since the last.
        options.picture = ScreenPicture::Rgba;
        options.skippable = true;
        options.passes_key = [](const platform::KeyboardEventData& key) { return !key.repeat; };
        CinematicScene scene;
        scene.step = [&](const SceneStep& step) {
            presentation_step(state, resources, step.seconds, !step.keys.empty());
        };
        scene.finished = [&] { return state.scene == presentation_finished; };
        scene.draw = [&](CinematicScreen& screen) {
            std::copy(state.rgba.begin(), state.rgba.end(), screen.rgba.begin());
        };
        return run_cinematic(window, renderer, options, scene);
    });
}

} // namespace korvalen
