#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace korvalen::synth {

// One glyph drawn as rows of three characters, '#' for a set pixel, '.' for a clear one.
struct FontGlyph {
    char code = ' ';
    std::vector<std::string> rows;
};

// Our own glyphs: the 3x8 font holds digits, upper-case letters and punctuation (67 glyphs),
// the 3x5 font digits and upper-case letters (36 glyphs). Neither has lower case.
std::vector<FontGlyph> font_3x8_glyphs();
std::vector<FontGlyph> font_3x5_glyphs();

// A font file of the size for `height`; glyphs are numbered in list order, rows missing at
// the bottom of a glyph and unused glyph slots stay blank. Throws std::invalid_argument for a bad
// height, too many glyphs, a code outside 32..127 a row that is not three pixels or a glyph taller
// than `height`.
std::vector<std::uint8_t> write_interface_font(int height, const std::vector<FontGlyph>& glyphs);

// TYPO_3X8.BIN and TYPO_3X5.BIN with our glyphs in `data_folder`.
void write_interface_fonts(const std::filesystem::path& data_folder);

std::vector<std::vector<std::uint8_t>> font_fuzz_seeds();

} // namespace korvalen::synth
