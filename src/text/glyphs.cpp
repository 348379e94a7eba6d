#include "text/glyphs.hpp"

#include <array>

namespace korvalen {
namespace {

constexpr std::size_t first_capital = 10;
constexpr std::size_t first_small = 36;
constexpr std::size_t first_mark = 62;
constexpr std::string_view marks = ":-?!',.";
constexpr std::size_t first_accented = 69;
// a grave, e acute, e grave, e circumflex, o circumflex, u circumflex, u grave
constexpr std::array<std::uint8_t, 7> accented = {0x85, 0x82, 0x8A, 0x88, 0x93, 0x96, 0x97};

} // namespace

std::optional<std::size_t> glyph_index(std::uint8_t byte) {
    if (byte >= '0' && byte <= '9') {
        return byte - '0';
    }
    if (byte >= 'A' && byte <= 'Z') {
        return first_capital + (byte - 'A');
    }
    if (byte >= 'a' && byte <= 'z') {
        return first_small + (byte - 'a');
    }
    if (const std::size_t at = marks.find(static_cast<char>(byte)); at != std::string_view::npos) {
        return first_mark + at;
    }
    for (std::size_t i = 0; i < accented.size(); ++i) {
        if (accented[i] == byte) {
            return first_accented + i;
        }
    }
    return std::nullopt;
}

const SprImage* font_glyph(std::span<const SprImage> font, std::uint8_t byte) {
    const std::optional<std::size_t> index = glyph_index(byte);
    if (!index || *index >= font.size()) {
        return nullptr;
    }
    const SprImage& image = font[*index];
    const bool whole = image.width >= 0 && image.height >= 0 &&
                       image.pixels.size() == static_cast<std::size_t>(image.width) *
                                                  static_cast<std::size_t>(image.height);
    return whole ? &image : nullptr;
}

std::uint8_t ligature_second(std::uint8_t base) {
    return base >= 'A' && base <= 'Z' ? 'E' : 'e';
}

int code_page_advance(std::span<const SprImage> font, std::uint8_t byte) {
    const SprImage* glyph = font_glyph(font, byte);
    return glyph != nullptr ? glyph->width + 1 : missing_glyph_advance;
}

int decoded_width(std::span<const SprImage> font, DecodedChar c) {
    const SprImage* glyph = font_glyph(font, c.base);
    if (glyph == nullptr) {
        return missing_glyph_advance;
    }
    int width = glyph->width + 1;
    if (c.accent == Accent::Ligature) {
        if (const SprImage* second = font_glyph(font, ligature_second(c.base))) {
            width += second->width;
        }
    }
    return width;
}

long long code_page_width(std::span<const SprImage> font, std::string_view bytes) {
    long long width = 0;
    for (const char byte : bytes) {
        width += code_page_advance(font, static_cast<std::uint8_t>(byte));
    }
    return width;
}

long long decoded_text_width(std::span<const SprImage> font, std::string_view utf8) {
    long long width = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const DecodedChar c = decode_utf8_char(utf8, at);
        width += decoded_width(font, c);
        at += c.length;
    }
    return width;
}

} // namespace korvalen
