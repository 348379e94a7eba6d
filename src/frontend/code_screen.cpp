/*
 * Draws a framed box with a heading, a code and a prompt over whatever the renderer already shows,
 * and tells which events put it away. The public draw call measures the area, raises the
 * renderer's scale so the box keeps its share of a wide picture, and lays everything out from one
 * centre point in scaled units. The helpers stop at the first failed renderer call and pass the
 * failure up, and the scale and colour read at the start are then set again.
 */
#include "frontend/code_screen.hpp"

#include "platform/presentation.hpp"
#include "text/localization.hpp"
#include "text/utf8.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

namespace korvalen {
namespace {

constexpr platform::Color box_fill{8, 17, 13, 255};
constexpr platform::Color box_ink{159, 233, 117, 255};
constexpr float glyph_size = 8.0f;
constexpr float original_width = 320.0f;

// Offsets from the box centre, before scaling. The code is eight characters of 8 units, so it is
// 64 wide and starts 32 to the left; its top is 4 up, half a glyph. The heading and prompt offsets
// give the middle of their lines instead.
constexpr float heading_offset = -18.0f;
constexpr float code_left_offset = -32.0f;
constexpr float code_top_offset = -4.0f;
constexpr float prompt_offset = 12.0f;

// An active logical presentation wins over the output size, since drawing coordinates are then in
// logical units.
std::optional<platform::FPoint> drawing_area(const platform::Renderer& renderer) {
    const std::optional<platform::LogicalPresentation> logical = renderer.logical_presentation();
    if (logical && platform::is_active(*logical)) {
        return platform::FPoint{static_cast<float>(logical->width),
                                static_cast<float>(logical->height)};
    }
    const std::optional<platform::Size> output = renderer.output_size();
    if (!output) {
        return std::nullopt;
    }
    return platform::FPoint{static_cast<float>(output->width), static_cast<float>(output->height)};
}

// Counts decoded characters, not bytes, so that an accented letter of two bytes takes one cell, as
// it does in draw_line_of_text.
std::size_t character_count(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += decode_utf8_char(text, at).length) {
        ++count;
    }
    return count;
}

// The debug font has no accents: each character is its base letter, with one short stroke for
// its mark (under it for a cedilla). The turned marks of Spanish stand upright.
bool draw_line_of_text(platform::Renderer& renderer, std::string_view text, float x, float y) {
    for (std::size_t at = 0; at < text.size();) {
        const DecodedChar c = decode_utf8_char(text, at);
        at += c.length;
        const char base[2] = {static_cast<char>(c.base), '\0'};
        bool ok = renderer.draw_debug_text(x, y, base);
        switch (c.accent) {
        case Accent::None:
        case Accent::Inverted:
        case Accent::Ligature:
            break;
        case Accent::Cedilla:
            ok = ok && renderer.draw_line(x + 4.0f, y + 8.0f, x + 3.0f, y + 9.0f);
            break;
        default:
            ok = ok && renderer.draw_line(x + 3.0f, y - 1.0f, x + 5.0f, y - 2.0f);
            break;
        }
        if (!ok) {
            return false;
        }
        x += glyph_size;
    }
    return true;
}

bool draw_centred(platform::Renderer& renderer, std::string_view text, float centre_x,
                  float centre_y) {
    const float width = static_cast<float>(character_count(text)) * glyph_size;
    return draw_line_of_text(renderer, text, centre_x - width / 2.0f, centre_y - glyph_size / 2.0f);
}

bool draw_box(platform::Renderer& renderer, const Continuation& continuation, int language,
              platform::FPoint centre) {
    const platform::FRect box{centre.x - code_box_width / 2.0f, centre.y - code_box_height / 2.0f,
                              code_box_width, code_box_height};
    // The order matters: the fill would cover anything drawn before it, and the ink colour set for
    // the frame stays in force for the text and its accent strokes.
    return renderer.set_draw_color(box_fill) && renderer.fill_rect(box) &&
           renderer.set_draw_color(box_ink) && renderer.draw_rect(box) &&
           draw_centred(renderer, localize("password.quick_code", language), centre.x,
                        centre.y + heading_offset) &&
           draw_line_of_text(renderer, continuation.code, centre.x + code_left_offset,
                             centre.y + code_top_offset) &&
           draw_centred(renderer, localize("password.press_any_key", language), centre.x,
                        centre.y + prompt_offset);
}

} // namespace

bool draw_code_screen(platform::Renderer& renderer, const Continuation& continuation,
                      int language) {
    const std::optional<platform::FPoint> area = drawing_area(renderer);
    const std::optional<platform::FPoint> scale = renderer.scale();
    const std::optional<platform::Color> colour = renderer.draw_color();
    if (!area || !scale || !colour) {
        return false;
    }
    // For a 640 by 480 area at scale 1, enlarge is 2 and the centre is (160, 120), which the
    // doubled scale puts at (320, 240). Dividing by the existing scale keeps the box centred when
    // that scale is not 1.
    const float enlarge = std::max(1.0f, area->x / original_width);
    const platform::FPoint centre{area->x / (2.0f * enlarge * scale->x),
                                  area->y / (2.0f * enlarge * scale->y)};
    const bool drawn = renderer.set_scale(scale->x * enlarge, scale->y * enlarge) &&
                       draw_box(renderer, continuation, language, centre);
    // Runs even when drawing failed, so that the caller does not inherit the enlarged scale.
    const bool restored =
        renderer.set_scale(scale->x, scale->y) && renderer.set_draw_color(*colour);
    return drawn && restored;
}

bool draw_code_screen(platform::Renderer& renderer, const Continuation& continuation) {
    return draw_code_screen(renderer, continuation, current_language());
}

// A key held since before the box appeared sends only repeats, so it cannot close the box before
// the player has seen it.
bool dismisses_code_screen(const platform::Event& event) {
    return event.type == platform::EventType::KeyDown && !event.key.repeat;
}

} // namespace korvalen
