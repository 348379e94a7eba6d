#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvalen {

// The original fonts have no accented letters: a decoded character is a base byte and a mark
// that the renderer adds with a pixel or two (or a second glyph, or the glyph turned over).
enum class Accent : std::uint8_t {
    None,
    Acute,
    Grave,
    Circumflex,
    Tilde,
    Diaeresis,
    Cedilla,
    Ligature, // the base, then "E" or "e" right after it
    Inverted, // the glyph turned by half a turn
};

struct DecodedChar {
    std::uint8_t base = '?';
    Accent accent = Accent::None;
    std::size_t length = 1; // bytes taken from the text
    friend bool operator==(const DecodedChar&, const DecodedChar&) = default;
};

// The character that starts at byte `position` of a UTF-8 text: ASCII as it is, the Latin-1
// letters of Spanish and French, the OE ligature, the inverted marks and the typographic
// apostrophe; anything else is a question mark. The length is never 0, so a caller can walk a
// text with it; a position at or past the end gives a question mark of length 1.
DecodedChar decode_utf8_char(std::string_view text, std::size_t position);

} // namespace korvalen
