/*
 * Plays a timed credits sequence on a 640x400 picture: three cards with light traces running
 * behind them, then a title and a switch-off effect, with a soundtrack alongside.
 * play_startup_credits saves the renderer's settings, changes them, runs the loop and puts them
 * back. In the loop, CreditsClock turns clock readings into seconds of focused time and
 * CreditsPicture draws the whole frame for that time, so a slow machine skips frames instead of
 * falling behind. Focus changes must reach both the clock and CreditsSound, which plays from its
 * own queue.
 */
#include "cinematics/credits.hpp"

#include "cinematics/cinematic_input.hpp"
#include "cinematics/credits_timeline.hpp"
#include "formats/spr.hpp"
#include "platform/audio.hpp"
#include "platform/core.hpp"
#include "platform/input.hpp"
#include "platform/log.hpp"
#include "platform/texture.hpp"
#include "platform/time.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>
#include <string_view>
#include <vector>

namespace korvalen {
namespace {

using platform::Color;
using platform::FPoint;
using platform::FRect;

// The coordinates below refer to this size. play_startup_credits sets the renderer to the same
// 640x400, so the two have to change together.
constexpr float screen_width = 640.0f;
constexpr float screen_height = 400.0f;
constexpr Color font_green{183, 255, 90, 255};

// Clamps first, because products of flicker, glitch and fade need not stay within 0..1 and the
// result must fit a byte. 0.5 becomes 127.5 and rounds to 128.
std::uint8_t alpha_byte(double alpha) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255.0));
}

Color with_alpha(Color color, double alpha) {
    color.a = alpha_byte(alpha);
    return color;
}

// What the credits change on the renderer, blend mode included, put back on every way out.
class CreditsRendererState {
public:
    explicit CreditsRendererState(platform::Renderer& renderer) : renderer_(renderer) {
        presentation_ = renderer.logical_presentation();
        scale_ = renderer.scale();
        color_ = renderer.draw_color();
        blend_ = renderer.draw_blend_mode();
    }
    bool saved() const { return presentation_ && scale_ && color_ && blend_; }

    // Every part is tried even when one fails.
    bool restore() {
        if (!saved()) {
            return false;
        }
        bool ok = renderer_.set_logical_presentation(presentation_->width, presentation_->height,
                                                     presentation_->mode);
        // The call stands before ok, so that short-circuiting cannot skip it.
        ok = renderer_.set_scale(scale_->x, scale_->y) && ok;
        ok = renderer_.set_draw_color(*color_) && ok;
        ok = renderer_.set_draw_blend_mode(*blend_) && ok;
        return ok;
    }

private:
    platform::Renderer& renderer_;
    std::optional<platform::LogicalPresentation> presentation_;
    std::optional<FPoint> scale_;
    std::optional<Color> color_;
    std::optional<platform::BlendMode> blend_;
};

// The helmet font as white glyph textures, tinted when drawn; without it, the debug text.
class CreditsFont {
public:
    // An empty folder, an unreadable file and a failed texture each give a font without glyphs. It
    // draws with the debug text, so the credits still play.
    static CreditsFont load(platform::Renderer& renderer, const std::filesystem::path& folder) {
        CreditsFont font;
        if (folder.empty()) {
            return font;
        }
        std::optional<std::vector<SprImage>> glyphs;
        try {
            glyphs = credits_font_glyphs(load_spr(folder / "CASQUE.SPR"));
        } catch (const std::exception& error) {
            platform::log("Intro: cannot read CASQUE.SPR font (%s); using SDL fallback",
                          error.what());
            return font;
        }
        if (!glyphs || !font.make_textures(renderer, *glyphs)) {
            platform::log("Intro: invalid CASQUE.SPR font; using SDL fallback");
            font.textures_.clear();
            return font;
        }
        // Set last, because has_glyphs tests this vector. Once it is filled, textures_ must hold a
        // texture at the same index for every glyph.
        font.glyphs_ = std::move(*glyphs);
        return font;
    }

    bool has_glyphs() const { return !glyphs_.empty(); }
    float height() const { return has_glyphs() ? credits_glyph_height : 8.0f; }

    int width(std::string_view text) const {
        return has_glyphs() ? credits_text_width(glyphs_, text) : static_cast<int>(text.size()) * 8;
    }

    bool draw(platform::Renderer& renderer, std::string_view text, float x, float top, float scale,
              Color color) {
        if (!has_glyphs()) {
            return draw_debug(renderer, text, x, top, scale, color);
        }
        for (const char c : text) {
            const std::optional<std::size_t> glyph = credits_glyph(c);
            if (c == ' ' || !glyph) {
                // Spaces and characters without a glyph just move the pen, by 9 and 8 units. Lines
                // are centred by width(), so these advances and the 1-unit gap below have to agree
                // with credits_text_width.
                x += (c == ' ' ? 9.0f : 8.0f) * scale;
                continue;
            }
            platform::Texture& texture = textures_[*glyph];
            const float w = static_cast<float>(glyphs_[*glyph].width);
            // White glyphs take on the modulation colour as it is. The texture keeps that colour,
            // so it is set again for each glyph drawn.
            if (!texture.set_color_mod(color.r, color.g, color.b) ||
                !texture.set_alpha_mod(color.a) ||
                !renderer.draw_texture(texture, std::nullopt,
                                       FRect{x, top, w * scale, credits_glyph_height * scale})) {
                return false;
            }
            x += (w + 1.0f) * scale;
        }
        return true;
    }

private:
    bool make_textures(platform::Renderer& renderer, const std::vector<SprImage>& glyphs) {
        for (const SprImage& glyph : glyphs) {
            // Index 0 becomes transparent and any other index opaque white. The four bytes of a
            // pixel are equal, so the channel order makes no difference.
            std::vector<std::uint32_t> white(glyph.pixels.size());
            std::transform(glyph.pixels.begin(), glyph.pixels.end(), white.begin(),
                           [](std::uint8_t index) { return index != 0 ? 0xFFFFFFFFu : 0u; });
            platform::Texture texture = platform::Texture::create(
                renderer, platform::PixelFormat::Abgr8888, platform::TextureAccess::Static,
                glyph.width, glyph.height);
            if (!texture || !texture.update(white, glyph.width * 4) ||
                !texture.set_blend_mode(platform::BlendMode::Blend) ||
                !texture.set_scale_mode(platform::ScaleMode::Nearest)) {
                return false;
            }
            textures_.push_back(std::move(texture));
        }
        return true;
    }

    // The renderer's scale enlarges the debug text, and the position is divided to make up for it:
    // x 100 at scale 2 is passed as 50 and lands on 100. The scale must return to 1, because the
    // other drawing assumes it.
    static bool draw_debug(platform::Renderer& renderer, std::string_view text, float x, float top,
                           float scale, Color color) {
        return renderer.set_scale(scale, scale) && renderer.set_draw_color(color) &&
               renderer.draw_debug_text(x / scale, top / scale, text) &&
               renderer.set_scale(1.0f, 1.0f);
    }

    std::vector<SprImage> glyphs_;
    std::vector<platform::Texture> textures_;
};

// Draws one frame of the sequence at t; false when the renderer fails.
class CreditsPicture {
public:
    CreditsPicture(platform::Renderer& renderer, CreditsFont& font, std::uint32_t seed)
        : renderer_(renderer), font_(font), seed_(seed) {}

    // Builds the frame anew for time t. The traces come first so that the cards lie over them, and
    // the switch-off comes last. A frame with a failed draw is not presented.
    bool draw(double t) {
        ok_ = renderer_.set_draw_color(0, 0, 0, 255) && renderer_.clear();
        const double f = credits_flicker(t);
        if (t < 23.0) {
            sweeps(t, f);
        }
        // The cards fade out within their slots: the first by 7.30 of 7.5, the second by 16.65 of
        // 16.8 and the third exactly at 23.0.
        if (t < 7.5) {
            port_card(t, f);
        } else if (t < 16.8) {
            origin_card(t, f);
        } else if (t < 23.0) {
            engine_card(t - 16.8, f);
        } else {
            title(t);
        }
        if (t >= 28.05) {
            switch_off(t - 28.05);
        }
        return ok_ && renderer_.present();
    }

private:
    // Centres the line by its scaled width: 100 units at scale 2 leave 440 pixels, so it starts at
    // 220. Drawing comes before ok_ in the chain, so an earlier failure is remembered without
    // stopping later parts.
    void text(std::string_view line, float scale, float top, Color color, double alpha) {
        const float x = (screen_width - static_cast<float>(font_.width(line)) * scale) / 2.0f;
        ok_ = font_.draw(renderer_, line, x, top, scale, with_alpha(color, alpha)) && ok_;
    }

    void line(float x1, float y1, float x2, float y2, Color color, double alpha) {
        ok_ = renderer_.set_draw_color(with_alpha(color, alpha)) &&
              renderer_.draw_line(x1, y1, x2, y2) && ok_;
    }

    void fill(const FRect& rect, Color color, double alpha) {
        ok_ =
            renderer_.set_draw_color(with_alpha(color, alpha)) && renderer_.fill_rect(rect) && ok_;
    }

    // A trace crossing the screen during its sweep, then fading; its row varies with the seed.
    void sweeps(double t, double f) {
        for (std::size_t i = 0; i < credits_impacts.size(); ++i) {
            const CreditsImpact& impact = credits_impacts[i];
            const double age = t - impact.start;
            if (age < 0.0 || age > impact.sweep + 0.38) {
                continue;
            }
            // The index is added so that the impacts of one run need not share a row. Time plays
            // no part, so a trace keeps its row from frame to frame. The remainder puts it in
            // 40..359.
            const std::uint32_t varied = credits_run_seed(seed_ + static_cast<std::uint32_t>(i));
            const auto y = static_cast<float>(40 + varied % 320);
            const double reach = smoothstep(age / impact.sweep);
            const double brightness = (1.0 + 0.18 * impact.intensity) * std::min(1.0, age / 0.06) *
                                      (1.0 - smoothstep((age - impact.sweep) / 0.38)) * 0.55 * f;
            const auto head = static_cast<float>(reach * screen_width);
            line(0.0f, y, head, y, font_green, brightness * 0.5);
            line(std::max(0.0f, head - 48.0f), y, head, y, Color{229, 255, 158, 255}, brightness);
        }
    }

    // Rises from 0.65 to 1.60 and falls from 6.05 to 7.30. Such products need smoothstep to hold 0
    // before its range and 1 after it.
    void port_card(double t, double f) {
        const double alpha =
            f * smoothstep((t - 0.65) / 0.95) * (1.0 - smoothstep((t - 6.05) / 1.25));
        text("A SOURCE PORT BY", 2.75f, 138.0f, font_green, alpha);
        text("ORVANEK", 3.7f, 212.0f, Color{211, 255, 153, 255}, alpha);
    }

    void origin_card(double t, double f) {
        const double alpha =
            f * smoothstep((t - 8.05) / 0.85) * (1.0 - smoothstep((t - 15.5) / 1.15));
        const Color name{215, 255, 163, 255};
        text("ORIGINALLY DEVELOPED BY", 2.1f, 106.0f, font_green, alpha);
        text("OPAL CIRCLE", 3.15f, 153.0f, name, alpha);
        // The second pair starts 0.7 seconds after the first and, being multiplied by alpha, fades
        // out with it.
        const double later = alpha * smoothstep((t - 8.75) / 0.85);
        text("PUBLISHED BY", 2.1f, 237.0f, font_green, later);
        text("N.W. TIDE", 3.15f, 282.0f, name, later);
    }

    // Here u counts from the card's start at 16.8. The fall ends at 5.91 + 0.29 = 6.20, just as
    // the title takes over at 23.0. The ring makes half a turn between 0.56 and 1.74.
    void engine_card(double u, double f) {
        const double card = smoothstep(u / 0.22) * (1.0 - smoothstep((u - 5.91) / 0.29));
        const double turn = std::numbers::pi * smoothstep((u - 0.56) / 1.18);
        ring(57.0, Color{102, 255, 48, 255}, 0.14 * card * f, turn);
        ring(54.2, Color{165, 255, 73, 255}, 0.34 * card * f, turn);
        ring(55.0, Color{213, 255, 135, 255}, 0.96 * card * f, turn);
        text("TAMBER ENGINE", 2.4f, 256.0f, font_green, card * f);
    }

    // A closed polyline of 97 points whose notches show the turn.
    void ring(double radius, Color color, double alpha, double turn) {
        std::array<FPoint, 97> points{};
        for (std::size_t k = 0; k < points.size(); ++k) {
            // Two points in each twelve stand 3 pixels further out, which gives 8 notches around
            // the ring.
            const double r = radius + (k % 12 < 2 ? 3.0 : 0.0);
            // The remainder gives point 96 the angle of point 0. As 96 % 12 is also 0, both ends
            // have the same radius and the outline closes.
            const double angle = turn + 2.0 * std::numbers::pi * static_cast<double>(k % 96) / 96.0;
            points[k] = {static_cast<float>(320.0 + r * std::cos(angle)),
                         static_cast<float>(176.0 + r * std::sin(angle))};
        }
        ok_ = renderer_.set_draw_color(with_alpha(color, alpha)) && renderer_.draw_lines(points) &&
              ok_;
    }

    void title(double t) {
        const double h = t - 23.0;
        if (h < 0.25) {
            // Draws in the even phases of 24 a second. The 0.25 seconds hold phases 0 to 5, so the
            // line flashes three times.
            if (static_cast<int>(h * 24.0) % 2 == 0) {
                line(270.0f, 200.0f, 370.0f, 200.0f, Color{138, 240, 47, 255}, 1.0);
            }
            return;
        }
        const std::string_view whole = "KORVALEN RE";
        const double width = font_.width(whole);
        // The size settles from 5.7 to 5.2 between h 0.25 and 0.58, with the title held to 590
        // pixels. In the debug text its 11 characters measure 88 units, so the limit there is
        // about 6.7 and has no effect.
        const double scale =
            std::min(590.0 / width, 5.2 + 0.5 * (1.0 - smoothstep((h - 0.25) / 0.33)));
        const double fade = 1.0 - smoothstep((t - 27.4) / 0.55);
        const TitleGlitch glitch = title_glitch(t, scale);
        const double alpha = fade * glitch.brightness;
        const auto s = static_cast<float>(scale);
        const float left = (screen_width - static_cast<float>(width) * s) / 2.0f;
        const float top = 200.0f - font_.height() * s / 2.0f;
        const float bottom = top + font_.height() * s;
        frame_lines(h, top, bottom, fade);
        const float second = left + static_cast<float>(font_.width("KORVALEN ") + 1) * s;
        const auto dx = static_cast<float>(glitch.dx);
        const auto dy = static_cast<float>(glitch.dy);
        const auto shadow = static_cast<float>(glitch.shadow);
        // Four layers from back to front: a dark one set down and left by 0.6 of a font unit, a
        // ghost moved by the glitch's shadow, the green word and a pale tint over it. The value dy
        // moves the two back layers in opposite directions.
        const auto word = [&](std::string_view text, float x, float shift) {
            const float step = s * 0.6f;
            ok_ = font_.draw(renderer_, text, x + shift - step, top + dy + step, s,
                             with_alpha(Color{75, 128, 23, 255}, alpha * 0.8)) &&
                  font_.draw(renderer_, text, x + shift + shadow, top - dy, s,
                             with_alpha(Color{161, 223, 63, 255}, alpha * 0.7)) &&
                  font_.draw(renderer_, text, x + shift, top, s, with_alpha(font_green, alpha)) &&
                  font_.draw(renderer_, text, x + shift, top, s,
                             with_alpha(Color{229, 255, 158, 255}, alpha * 0.6)) &&
                  ok_;
        };
        // The words take opposite shifts, so a dx of 3 moves each one 3 pixels towards the other.
        word("KORVALEN", left, dx);
        word("RE", second, -dx);
    }

    void frame_lines(double h, float top, float bottom, double fade) {
        // The lines grow from the centre between h 0.25 and 0.75 and end at columns 20 and 620.
        const auto half = static_cast<float>(300.0 * smoothstep((h - 0.25) / 0.5));
        for (const float gap : {8.0f, 13.0f}) {
            line(320.0f - half, top - gap, 320.0f + half, top - gap, font_green, 0.7 * fade);
            line(320.0f - half, bottom + gap, 320.0f + half, bottom + gap, font_green, 0.7 * fade);
        }
    }

    void switch_off(double w) {
        const double b = 1.0 - smoothstep((w - 0.3) / 0.28);
        const Color white{255, 255, 255, 255};
        fill(FRect{0.0f, 0.0f, screen_width, screen_height}, white, 0.05 * b);
        // Distance of the two edge lines from row 200, closing from 200 to 0 in 0.42 seconds.
        // Halfway, at 0.21, it is 100 and the strip between them is 200 high.
        const auto e = static_cast<float>(200.0 * (1.0 - smoothstep(w / 0.42)));
        const Color edge{201, 255, 133, 255};
        line(0.0f, 200.0f - e, screen_width, 200.0f - e, edge, 0.85 * b);
        line(0.0f, 200.0f + e, screen_width, 200.0f + e, edge, 0.85 * b);
        // Once the strip is down to about 3 rows, a small cross replaces it, and its arms shrink
        // along with b.
        if (e > 1.5f) {
            fill(FRect{319.0f, 200.0f - e, 3.0f, 2.0f * e}, white, b);
        } else {
            const auto arm = static_cast<float>(10.0 * b);
            line(320.0f - arm, 200.0f, 320.0f + arm, 200.0f, white, b);
            line(320.0f, 200.0f - arm, 320.0f, 200.0f + arm, white, b);
        }
    }

    platform::Renderer& renderer_;
    CreditsFont& font_;
    std::uint32_t seed_;
    bool ok_ = true;
};

// The soundtrack on its own stream, queued whole before the first frame; silent on any trouble.
class CreditsSound {
public:
    CreditsSound(float gain, bool focused) {
        // Starts the audio subsystem when it is not yet running and notes that, so the destructor
        // leaves one started elsewhere alone.
        if (platform::was_init(platform::Subsystem::Audio) == platform::Subsystem::None) {
            if (!platform::init_subsystem(platform::Subsystem::Audio)) {
                return;
            }
            started_subsystem_ = true;
        }
        const std::vector<float> samples = credits_soundtrack();
        stream_ = platform::AudioStream::open_default_playback(
            {platform::AudioFormat::F32, 1, credits_sample_rate});
        // A failure here leaves an empty stream, which pause ignores, so the credits go on in
        // silence.
        if (!stream_ || !stream_.set_gain(gain) || !stream_.put(samples) ||
            !stream_.resume_device()) {
            stream_ = {};
            return;
        }
        pause(!focused);
    }
    ~CreditsSound() {
        // The stream has to go before its subsystem is shut down, and as a member it would
        // otherwise outlive this body.
        stream_ = {};
        if (started_subsystem_) {
            platform::quit_subsystem(platform::Subsystem::Audio);
        }
    }
    CreditsSound(const CreditsSound&) = delete;
    CreditsSound& operator=(const CreditsSound&) = delete;

    void pause(bool paused) {
        if (stream_) {
            paused ? stream_.pause_device() : stream_.resume_device();
        }
    }

private:
    platform::AudioStream stream_;
    bool started_subsystem_ = false;
};

CinematicResult run_credits(platform::Window& window, platform::Renderer& renderer,
                            const std::filesystem::path& data_folder, float gain,
                            const StartupCreditsOptions& options) {
    const auto now = [&] { return options.clock_ns ? options.clock_ns() : platform::ticks_ns(); };
    // The argument of value_or is evaluated in any case, so the clock is read once here even when
    // a seed is given.
    const std::uint32_t seed = options.seed.value_or(credits_run_seed(now()));
    CreditsFont font = CreditsFont::load(renderer, data_folder);
    bool focused = platform::has_any(window.flags(), platform::WindowFlags::InputFocus);
    CreditsSound sound(gain, focused);
    CreditsPicture picture(renderer, font, seed);
    // Created after the font is loaded and the sound queued, so the time they take is not lost
    // from the first card.
    CreditsClock clock(now());
    clock.set_focus(focused, now());
    const std::uint32_t window_id = window.id();
    for (double t = 0.0; t < credits_duration; t = clock.advance(now())) {
        platform::Event event;
        while (poll_cinematic_event(event, window_id)) {
            const WindowEventEffect effect = window_event_effect(event, window_id);
            // Sound and clock stop and restart together; otherwise the queued soundtrack would run
            // ahead of the picture.
            if (effect == WindowEventEffect::FocusGained ||
                effect == WindowEventEffect::FocusLost) {
                focused = effect == WindowEventEffect::FocusGained;
                sound.pause(!focused);
                clock.set_focus(focused, now());
            }
            if (const std::optional<CinematicResult> ended =
                    credits_event_result(event, window_id)) {
                return *ended;
            }
        }
        if (!picture.draw(t)) {
            return CinematicResult::Failed;
        }
        platform::delay(16);
    }
    return CinematicResult::Finished;
}

} // namespace

// Books the time up to now under the old focus, then switches. Losing focus at 5 seconds and
// regaining it at 9 leaves the clock at 5.
void CreditsClock::set_focus(bool focused, std::uint64_t now_ns) {
    advance(now_ns);
    focused_ = focused;
}

double CreditsClock::advance(std::uint64_t now_ns) {
    if (focused_ && now_ns > last_ns_) {
        seconds_ += static_cast<double>(now_ns - last_ns_) / 1e9;
    }
    // Moved on without focus too, so that time away is not added on return.
    last_ns_ = now_ns;
    return seconds_;
}

CinematicResult play_startup_credits(platform::Window& window, platform::Renderer& renderer,
                                     const std::filesystem::path& data_folder, float gain,
                                     const StartupCreditsOptions& options) {
    CreditsRendererState state(renderer);
    // Leaves before touching the renderer when its settings could not be read, as they could not
    // be put back.
    if (!state.saved()) {
        return CinematicResult::Failed;
    }
    // Stays Failed when one of the setup calls below fails. Those that succeeded before it are
    // still undone by restore.
    CinematicResult result = CinematicResult::Failed;
    if (renderer.set_logical_presentation(640, 400, platform::LogicalPresentationMode::Letterbox) &&
        renderer.set_scale(1.0f, 1.0f) &&
        renderer.set_draw_blend_mode(platform::BlendMode::Blend)) {
        try {
            result = run_credits(window, renderer, data_folder, gain, options);
        } catch (const std::exception& error) {
            platform::set_error(error.what());
            result = CinematicResult::Failed;
        }
    }
    if (result == CinematicResult::Skipped) {
        reset_keyboard_input();
    } else {
        platform::reset_keyboard();
    }
    // A renderer that could not be put back counts as a failure, even when the credits ran to
    // their end.
    if (!state.restore()) {
        result = CinematicResult::Failed;
    }
    return result;
}

} // namespace korvalen
