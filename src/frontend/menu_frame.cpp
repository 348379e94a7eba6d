/*
 * Paints the menu back to front: background, backdrop, noise lines, heading, rows, video status
 * and footer. draw_menu_frame chains these steps with &&, so the first renderer failure skips the
 * rest and comes back as false. Texts and row positions come from the menu model, sizes from
 * layout_menu_text, and the drawing itself goes through draw_menu_text. The noise lines and title
 * slices are computed from a seed and the clock alone, so equal inputs give equal results and
 * nothing has to be remembered between frames.
 */
#include "frontend/menu_frame.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

namespace korvalen {
namespace {

using platform::Color;
using platform::FRect;

constexpr Color background{4, 10, 6, 255};
constexpr Color face{183, 255, 90, 255};
constexpr Color glow{116, 216, 83, 96};
constexpr Color shadow{48, 111, 47, 255};
constexpr Color highlight{62, 112, 52, 170};
constexpr Color row_text{214, 255, 171, 255};
constexpr Color footer_text{93, 125, 77, 165};

constexpr float logical_width = static_cast<float>(menu_logical_width);
constexpr float centre_x = logical_width / 2.0f;

constexpr float title_scale = 3.25f;
constexpr float title_top = 58.0f;
constexpr float heading_top = 28.0f;
// At title_scale this is reached by a text of about 172 font pixels (560 / 3.25); wider headings
// are drawn smaller.
constexpr float heading_widest = 560.0f;
constexpr float main_row_scale = 2.05f;
constexpr float row_scale_limit = 1.9f;
constexpr float row_text_room = 472.0f - 28.0f;
constexpr float selection_bar_width = 4.0f;
constexpr float status_top = 355.0f;
constexpr float status_scale = 1.0f;
constexpr std::string_view footer = "KORVALEN RE SOURCE PORT";
constexpr float footer_right = 626.0f;
constexpr float footer_top = 382.0f;
constexpr float footer_scale = 0.68f;

// The widest texts the option pages show: every page shares the scale they leave room for.
constexpr std::array<std::string_view, 5> reference_rows{
    "RESOLUTION : 3840 X 2160 RETINA", "FLOOR AND CEILING : OFF", "CONTROL SCHEME : CLASSIC",
    "SPANISH - SELECTED", "MASTER VOLUME : 100"};

// A null font gives empty widths, so the layout is told of the missing helmet font in the same
// case in which draw_menu_text falls back to the debug font.
std::span<const int> widths_of(const MenuFont* font) {
    return font != nullptr ? font->widths() : std::span<const int>{};
}

// Number of the animation step that `time` falls in: 2.5 s at 15 a second is 37.5, so step 37.
// Going through 64 bits lets a very long run wrap around instead of overflowing the conversion.
// `time` must not be negative.
std::uint32_t tick_of(double time, double per_second) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::floor(time * per_second)));
}

bool fill(platform::Renderer& renderer, Color color, const FRect& rect) {
    return renderer.set_draw_color(color) && renderer.fill_rect(rect);
}

// In most steps of the clock the list is empty, which counts as success.
bool draw_glitch(platform::Renderer& renderer, const MenuFrameState& state) {
    for (const GlitchLine& line : menu_glitch_lines(state.seed, state.time)) {
        if (!renderer.set_draw_color(line.color) ||
            !renderer.draw_line(line.x1, line.y, line.x2, line.y)) {
            return false;
        }
    }
    return true;
}

// Redraws the whole text once per slice, shifted sideways, with the clip rectangle letting just
// the slice's rows through. The nearly opaque strip first covers the unshifted heading beneath,
// and reaches 16 units beyond the text on both sides to leave room for the shift.
bool draw_slices(platform::Renderer& renderer, MenuFont* font, std::string_view text, int width_px,
                 float x, float y, float scale, const MenuFrameState& state) {
    const float width = static_cast<float>(width_px) * scale;
    for (const TitleSlice& slice : menu_title_slices(state.title_seed, state.time)) {
        const float top = y + static_cast<float>(slice.first_row) * scale;
        const float height = static_cast<float>(slice.rows) * scale;
        const FRect strip{x - 16.0f, top, width + 32.0f, height};
        const platform::Rect clip{
            static_cast<int>(std::floor(strip.x)), static_cast<int>(std::floor(strip.y)),
            static_cast<int>(std::ceil(strip.w)), static_cast<int>(std::ceil(strip.h))};
        const bool ok = fill(renderer, {background.r, background.g, background.b, 235}, strip) &&
                        renderer.set_clip_rect(clip) &&
                        draw_menu_text(renderer, font, text, x + slice.shift + 2.0f, y, scale,
                                       {glow.r, glow.g, glow.b, 200}) &&
                        draw_menu_text(renderer, font, text, x + slice.shift, y, scale, face);
        // The clip is lifted before `ok` is looked at, so that a failed draw does not leave later
        // drawing confined to the strip.
        if (!renderer.set_clip_rect(std::nullopt) || !ok) {
            return false;
        }
    }
    return true;
}

// The title or a heading in three layers: a dark drop shadow, a soft glow around, the face.
bool draw_heading(platform::Renderer& renderer, MenuFont* font, const MenuModel& model,
                  const MenuFrameState& state) {
    const std::string text = menu_heading(model);
    const MenuTextLayout layout = layout_menu_text(widths_of(font), text);
    const bool title = model.page == MenuPage::Main;
    // At least 1, so that an empty text does not divide by zero below.
    const float natural = static_cast<float>(std::max(layout.width, 1));
    // A heading 200 font pixels wide gets 560 / 200 = 2.8; one of 100 would get 5.6 and is held at
    // 3.25.
    const float scale = title ? title_scale : std::min(title_scale, heading_widest / natural);
    const float x = std::round(centre_x - static_cast<float>(layout.width) * scale / 2.0f);
    const float y = title ? title_top : heading_top;
    if (!draw_menu_text(renderer, font, text, x + 3.0f, y + 3.0f, scale, shadow)) {
        return false;
    }
    constexpr std::array<std::array<float, 2>, 4> glow_offsets{
        {{-2.0f, 0.0f}, {2.0f, 0.0f}, {0.0f, -2.0f}, {0.0f, 2.0f}}};
    for (const auto& offset : glow_offsets) {
        if (!draw_menu_text(renderer, font, text, x + offset[0], y + offset[1], scale, glow)) {
            return false;
        }
    }
    return draw_menu_text(renderer, font, text, x, y, scale, face) &&
           draw_slices(renderer, font, text, layout.width, x, y, scale, state);
}

// Measures the reference rows instead of the rows on show, so the text size stays put when a value
// or page changes. A widest text of 300 font pixels gives 444 / 300 = 1.48; one of 200 would give
// 2.22 and is held at 1.9. A new option text wider than these belongs in reference_rows.
float option_row_scale(const MenuFont* font) {
    int widest = 1;
    for (const std::string_view text : reference_rows) {
        widest = std::max(widest, layout_menu_text(widths_of(font), text).width);
    }
    return std::min(row_text_room / static_cast<float>(widest), row_scale_limit);
}

// The translucent highlight goes down first and the two edge bars over it; on the main page they
// cover x 142 to 146 and 494 to 498.
bool draw_selection(platform::Renderer& renderer, MenuPage page, float top, double since_change) {
    const float left = menu_row_left(page);
    const float right = menu_row_right(page);
    const Color bar{face.r, face.g, face.b, selection_bar_alpha(since_change)};
    const FRect bars[] = {{left, top, selection_bar_width, menu_row_height},
                          {right - selection_bar_width, top, selection_bar_width, menu_row_height}};
    return fill(renderer, highlight, {left, top, right - left, menu_row_height}) &&
           renderer.set_draw_color(bar) && renderer.fill_rects(bars);
}

bool draw_rows(platform::Renderer& renderer, MenuFont* font, const MenuModel& model,
               const MenuFrameState& state) {
    const std::vector<std::string> rows = menu_row_texts(model);
    const int count = static_cast<int>(rows.size());
    const float scale = model.page == MenuPage::Main ? main_row_scale : option_row_scale(font);
    for (int i = 0; i < count; ++i) {
        const float top = menu_row_top(model.page, count, i);
        const bool selected = i == model.cursor;
        // Drawn before the row's text, which would otherwise lie under the highlight.
        if (selected && !draw_selection(renderer, model.page, top, state.since_change)) {
            return false;
        }
        const std::string& text = rows[static_cast<std::size_t>(i)];
        const MenuTextLayout layout = layout_menu_text(widths_of(font), text);
        const float x = centre_x - static_cast<float>(layout.width) * scale / 2.0f;
        const float y = top + (menu_row_height - static_cast<float>(layout.height) * scale) / 2.0f;
        if (!draw_menu_text(renderer, font, text, x, y, scale, selected ? face : row_text)) {
            return false;
        }
    }
    return true;
}

// Other pages have no status line; true there means nothing failed.
bool draw_video_status(platform::Renderer& renderer, MenuFont* font, const MenuModel& model) {
    if (model.page != MenuPage::Video) {
        return true;
    }
    const std::string text = video_status_text(model);
    const MenuTextLayout layout = layout_menu_text(widths_of(font), text);
    const float x = std::round(centre_x - static_cast<float>(layout.width) * status_scale / 2.0f);
    return draw_menu_text(renderer, font, text, x, status_top, status_scale, row_text);
}

// Right-aligned: the start is found by going back from footer_right by the scaled width.
bool draw_footer(platform::Renderer& renderer, MenuFont* font) {
    const MenuTextLayout layout = layout_menu_text(widths_of(font), footer);
    const float x = footer_right - static_cast<float>(layout.width) * footer_scale;
    return draw_menu_text(renderer, font, footer, x, footer_top, footer_scale, footer_text);
}

} // namespace

// Scrambles the bits so that neighbouring inputs, such as successive clock steps, give unrelated
// results. Shifts and odd multipliers are reversible in 32-bit wrapping arithmetic, so different
// inputs stay different. Zero maps to zero.
std::uint32_t menu_noise_mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// The two clocks stay at zero for the caller to set.
MenuFrameState menu_frame_seeds(std::uint32_t seed) {
    MenuFrameState state;
    state.seed = seed;
    state.title_seed = menu_noise_mix(seed ^ 0x51409A6Du);
    return state;
}

std::vector<GlitchLine> menu_glitch_lines(std::uint32_t seed, double time) {
    const std::uint32_t h = menu_noise_mix(seed ^ (tick_of(time, 15.0) * 0x9E3779B9u));
    // 76 of the 256 values of the low byte show lines, about 30% of the steps.
    if ((h & 0xFFu) >= 76) {
        return {};
    }
    // Three bits plus 2: from 2 to 9 lines, not counting dark copies.
    const std::uint32_t count = ((h >> 12) & 7u) + 2;
    std::vector<GlitchLine> lines;
    std::uint32_t counter = 0x85EBCA6Bu;
    for (std::uint32_t k = 0; k < count; ++k, counter -= 0x7A143595u) {
        // The changing counter gives the lines of one step different hashes, from which position,
        // length and alpha are cut.
        std::uint32_t c = (h ^ counter ^ (counter >> 16)) * 0x7FEB352Du;
        c ^= c >> 15;
        c *= 0x846CA68Bu;
        c ^= c >> 16;
        const auto x = static_cast<float>((c >> 4) % 608);
        const float y = static_cast<float>((c >> 13) % 398) + 0.5f;
        const auto length = static_cast<float>((c >> 20) % 155 + 10);
        const auto alpha = static_cast<std::uint8_t>((c & 0x2Fu) + 13);
        // A line from x 600 with length 100 is cut at 639, the last column. As x is at most 607,
        // the right end stays beyond the left one.
        lines.push_back({x, std::min(x + length, 639.0f), y, {183, 255, 90, alpha}});
        // One value in eight of the low three bits adds the dark copy, three quarters as long and
        // set a little right and down.
        if ((c & 7u) == 1) {
            lines.push_back(
                {x + 3.0f, std::min(x + 3.0f + 0.75f * length, 639.0f), y + 1.0f, {0, 0, 0, 65}});
        }
    }
    return lines;
}

std::vector<TitleSlice> menu_title_slices(std::uint32_t title_seed, double time) {
    std::uint32_t g = menu_noise_mix(title_seed ^ (tick_of(time, 9.0) * 0x9E3779B9u));
    // 40 of 256 values pass, so about 16% of the steps, at nine a second, show slices.
    if ((g & 0xFFu) >= 40) {
        return {};
    }
    std::vector<TitleSlice> slices;
    const int count = 1 + static_cast<int>((g >> 8) & 1u);
    for (int i = 0; i < count; ++i) {
        // Mixing again gives the second slice its own rows and shift.
        g = menu_noise_mix(g + 0x632BE5ABu);
        const int first = static_cast<int>(g % 9);
        // One to three rows, cut at the bottom of the font.
        const int rows = std::min(1 + static_cast<int>((g >> 8) % 3), menu_font_height - first);
        const float direction = ((g >> 12) & 1u) != 0 ? 1.0f : -1.0f;
        // The shift is 3 to 12 units to either side, never zero, so a slice is visibly displaced.
        slices.push_back({first, rows, direction * (3.0f + static_cast<float>((g >> 13) % 10))});
    }
    return slices;
}

// At zero the flash is 1 and the sum is 110 + 145 = 255. As it fades the breath takes over,
// between 110 and 190 with a period of about 1.4 s; after 1 s the result is 137. A negative time
// also gives 255.
std::uint8_t selection_bar_alpha(double since_change) {
    const double flash = std::exp(-7.0 * std::max(0.0, since_change));
    const double breath = 0.5 + 0.5 * std::cos(4.4 * since_change);
    return static_cast<std::uint8_t>(
        std::min(255.0, 110.0 + 80.0 * breath * (1.0 - flash) + 145.0 * flash));
}

// The order is the layering: what is drawn later covers what came before. On failure the target is
// left partly drawn.
bool draw_menu_frame(platform::Renderer& renderer, MenuBackdrop& backdrop, MenuFont* font,
                     const MenuModel& model, const MenuFrameState& state) {
    return renderer.set_draw_color(background) && renderer.clear() &&
           backdrop.draw(renderer, state.time) && draw_glitch(renderer, state) &&
           draw_heading(renderer, font, model, state) && draw_rows(renderer, font, model, state) &&
           draw_video_status(renderer, font, model) && draw_footer(renderer, font);
}

} // namespace korvalen
