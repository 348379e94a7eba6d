/*
 * Turns one UTF-8 character at a time into a glyph byte plus an accent mark. The decoder branches
 * on the lead byte; for C3 it goes through a table of capitals built at compile time, from which
 * the small letters are derived. Nothing is kept between calls, so a caller moves on by adding the
 * returned length to its position.
 */
#include "text/utf8.hpp"

#include <array>

namespace korvalen {
namespace {

struct Letter {
    std::uint8_t base;
    Accent accent;
};

constexpr Letter no_letter{'?', Accent::None};

// The letters after the lead byte C3, by the second byte 0x80..0x9F (capitals). The small
// letters 0xA0..0xBF are the same shifted by 0x20, except 0xB2: only the capital of O grave is
// mapped (to a circumflex), its small form stays unknown, as in the original tables.
constexpr std::array<Letter, 32> latin_capitals = [] {
    // Filling with the question mark first means that second bytes not set below, such as 0x97,
    // decode as unknown.
    std::array<Letter, 32> t{};
    t.fill(no_letter);
    const auto set = [&t](std::uint8_t second, char base, Accent accent) {
        t[second - 0x80] = {static_cast<std::uint8_t>(base), accent};
    };
    set(0x80, 'A', Accent::Grave);
    set(0x81, 'A', Accent::Acute);
    set(0x82, 'A', Accent::Circumflex);
    set(0x86, 'A', Accent::Circumflex);
    set(0x87, 'C', Accent::Cedilla);
    set(0x88, 'E', Accent::Grave);
    set(0x89, 'E', Accent::Acute);
    set(0x8A, 'E', Accent::Circumflex);
    set(0x8B, 'E', Accent::Diaeresis);
    set(0x8C, 'I', Accent::Grave);
    set(0x8D, 'I', Accent::Acute);
    set(0x8E, 'I', Accent::Circumflex);
    set(0x8F, 'I', Accent::Diaeresis);
    set(0x91, 'N', Accent::Tilde);
    set(0x92, 'O', Accent::Circumflex);
    set(0x93, 'O', Accent::Acute);
    set(0x94, 'O', Accent::Circumflex);
    set(0x96, 'O', Accent::Diaeresis);
    set(0x99, 'U', Accent::Grave);
    set(0x9A, 'U', Accent::Acute);
    set(0x9B, 'U', Accent::Circumflex);
    set(0x9C, 'U', Accent::Diaeresis);
    return t;
}();

// In ASCII a small letter lies 0x20 above its capital, and C3 second bytes have the same spacing,
// so one offset serves both.
constexpr std::uint8_t small_letter_offset = 0x20;
constexpr std::uint8_t small_o_grave = 0xB2;

Letter latin_letter(std::uint8_t second) {
    if (second >= 0x80 && second <= 0x9F) {
        return latin_capitals[second - 0x80];
    }
    // Second byte 0xA9 gives index 9, the entry set for 0x89: E acute, returned as 'e' acute.
    if (second >= 0xA0 && second <= 0xBF && second != small_o_grave) {
        const Letter capital = latin_capitals[second - 0xA0];
        // Without this test an unmapped entry would be shifted too, and '?' (0x3F) plus 0x20 would
        // come out as an underscore.
        if (capital.base != '?') {
            return {static_cast<std::uint8_t>(capital.base + small_letter_offset), capital.accent};
        }
    }
    return no_letter;
}

} // namespace

DecodedChar decode_utf8_char(std::string_view text, std::size_t position) {
    if (position >= text.size()) {
        return {};
    }
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(position);
    if (lead < 0x80) {
        return {lead, Accent::None, 1};
    }
    // A lead byte that ends the text takes only itself, so the walk finishes exactly at the text's
    // size.
    if (position + 1 >= text.size()) {
        return {'?', Accent::None, 1};
    }
    const std::uint8_t second = byte(position + 1);
    switch (lead) {
    case 0xC5:
        if (second == 0x92 || second == 0x93) {
            return {static_cast<std::uint8_t>(second == 0x92 ? 'O' : 'o'), Accent::Ligature, 2};
        }
        break;
    case 0xE2:
        // The third byte is read only after the size check; the apostrophe is the sequence E2 80
        // 99.
        if (position + 2 < text.size() && second == 0x80 && byte(position + 2) == 0x99) {
            return {'\'', Accent::None, 3};
        }
        break;
    case 0xC2:
        if (second == 0xBF || second == 0xA1) {
            return {static_cast<std::uint8_t>(second == 0xBF ? '?' : '!'), Accent::Inverted, 2};
        }
        break;
    case 0xC3: {
        const Letter letter = latin_letter(second);
        return {letter.base, letter.accent, 2};
    }
    default:
        break;
    }
    return {'?', Accent::None, 2};
}

} // namespace korvalen
