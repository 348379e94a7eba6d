/*
 * Draws two small pixel fonts as text and packs them into the binary interface font format: width
 * and height bytes, a table from character code to glyph number, then one byte per glyph row. A
 * glyph's number is its position in the list, so the order of the lists decides what the table
 * holds. The drawings are not checked when the lists are made; write_interface_font and row_bits
 * throw on a bad one when the font is packed.
 */
#include "synth/font_writer.hpp"

#include "formats/interface_font.hpp"
#include "synth/file_out.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace korvalen::synth {
namespace {

// Rows separated by spaces, from the top.
FontGlyph glyph(char code, const char* rows) {
    FontGlyph result{code, {}};
    std::istringstream in(rows);
    // Splitting on whitespace never yields an empty row, so a blank row above or between drawn
    // ones has to be spelled "...". Blank rows at the bottom can be left out.
    for (std::string row; in >> row;) {
        result.rows.push_back(row);
    }
    return result;
}

// The leftmost pixel goes to the highest bit and the low five bits stay 0: "#.#" gives 0x80 + 0x20
// = 0xA0, ".##" gives 0x60. Any character other than '#' counts as blank.
std::uint8_t row_bits(const std::string& row) {
    if (row.size() != static_cast<std::size_t>(interface_glyph_width)) {
        throw std::invalid_argument("Glyph row must be three pixels: " + row);
    }
    std::uint8_t bits = 0;
    for (int column = 0; column < interface_glyph_width; ++column) {
        if (row[static_cast<std::size_t>(column)] == '#') {
            bits = static_cast<std::uint8_t>(bits | (0x80 >> column));
        }
    }
    return bits;
}

} // namespace

// Capitals fill rows 0..6; row 7 holds descenders.
std::vector<FontGlyph> font_3x8_glyphs() {
    // Space, the backquote and the lower case letters have no entry, so their codes keep the
    // no-glyph mark in the packed table.
    return {
        glyph('0', "### #.# #.# #.# #.# #.# ###"),
        glyph('1', ".#. ##. .#. .#. .#. .#. ###"),
        glyph('2', "### ..# ..# ### #.. #.. ###"),
        glyph('3', "### ..# ..# .## ..# ..# ###"),
        glyph('4', "#.# #.# #.# ### ..# ..# ..#"),
        glyph('5', "### #.. #.. ### ..# ..# ###"),
        glyph('6', "### #.. #.. ### #.# #.# ###"),
        glyph('7', "### ..# ..# .#. .#. .#. .#."),
        glyph('8', "### #.# #.# ### #.# #.# ###"),
        glyph('9', "### #.# #.# ### ..# ..# ###"),
        glyph('A', ".#. #.# #.# ### #.# #.# #.#"),
        glyph('B', "##. #.# #.# ##. #.# #.# ##."),
        glyph('C', ".## #.. #.. #.. #.. #.. .##"),
        glyph('D', "##. #.# #.# #.# #.# #.# ##."),
        glyph('E', "### #.. #.. ##. #.. #.. ###"),
        glyph('F', "### #.. #.. ##. #.. #.. #.."),
        glyph('G', ".## #.. #.. #.# #.# #.# .##"),
        glyph('H', "#.# #.# #.# ### #.# #.# #.#"),
        glyph('I', "### .#. .#. .#. .#. .#. ###"),
        glyph('J', "..# ..# ..# ..# ..# #.# .#."),
        glyph('K', "#.# #.# ##. #.. ##. #.# #.#"),
        glyph('L', "#.. #.. #.. #.. #.. #.. ###"),
        glyph('M', "#.# ### ### #.# #.# #.# #.#"),
        glyph('N', "##. #.# #.# #.# #.# #.# #.#"),
        glyph('O', ".#. #.# #.# #.# #.# #.# .#."),
        glyph('P', "##. #.# #.# ##. #.. #.. #.."),
        glyph('Q', ".#. #.# #.# #.# #.# ##. .##"),
        glyph('R', "##. #.# #.# ##. ##. #.# #.#"),
        glyph('S', ".## #.. #.. .#. ..# ..# ##."),
        glyph('T', "### .#. .#. .#. .#. .#. .#."),
        glyph('U', "#.# #.# #.# #.# #.# #.# ###"),
        glyph('V', "#.# #.# #.# #.# #.# #.# .#."),
        glyph('W', "#.# #.# #.# #.# ### ### #.#"),
        glyph('X', "#.# #.# #.# .#. #.# #.# #.#"),
        glyph('Y', "#.# #.# #.# .#. .#. .#. .#."),
        glyph('Z', "### ..# ..# .#. #.. #.. ###"),
        glyph('!', ".#. .#. .#. .#. .#. ... .#."),
        glyph('"', "#.# #.#"),
        glyph('#', "... #.# ### #.# ### #.#"),
        glyph('$', ".#. .## #.. .#. ..# ##. .#."),
        glyph('%', "#.# ..# .#. .#. .#. #.. #.#"),
        glyph('&', ".#. #.# #.# .#. ### #.# .##"),
        glyph('\'', ".#. .#."),
        glyph('(', "..# .#. .#. .#. .#. .#. ..#"),
        glyph(')', "#.. .#. .#. .#. .#. .#. #.."),
        glyph('*', "... #.# .#. ### .#. #.#"),
        glyph('+', "... ... .#. ### .#."),
        glyph(',', "... ... ... ... ... ... .#. #.."),
        glyph('-', "... ... ... ###"),
        glyph('.', "... ... ... ... ... ... .#."),
        glyph('/', "..# ..# .#. .#. .#. #.. #.."),
        glyph(':', "... ... .#. ... ... .#."),
        glyph(';', "... ... .#. ... ... .#. #.."),
        glyph('<', "... ..# .#. #.. .#. ..#"),
        glyph('=', "... ... ### ... ###"),
        glyph('>', "... #.. .#. ..# .#. #.."),
        glyph('?', "### ..# ..# .#. .#. ... .#."),
        glyph('@', ".#. #.# ### ### #.. #.. .##"),
        glyph('[', "##. #.. #.. #.. #.. #.. ##."),
        glyph('\\', "#.. #.. .#. .#. .#. ..# ..#"),
        glyph(']', ".## ..# ..# ..# ..# ..# .##"),
        glyph('^', ".#. #.#"),
        glyph('_', "... ... ... ... ... ... ... ###"),
        glyph('{', ".## .#. .#. #.. .#. .#. .##"),
        glyph('|', ".#. .#. .#. .#. .#. .#. .#. .#."),
        glyph('}', "##. .#. .#. ..# .#. .#. ##."),
        glyph('~', "... ... ... ##. ..#"),
    };
}

// Font_fuzz_seeds relies on this order: ten digits first, then the 26 capitals in alphabetical
// order.
std::vector<FontGlyph> font_3x5_glyphs() {
    return {
        glyph('0', "### #.# #.# #.# ###"), glyph('1', ".#. ##. .#. .#. ###"),
        glyph('2', "### ..# ### #.. ###"), glyph('3', "### ..# .## ..# ###"),
        glyph('4', "#.# #.# ### ..# ..#"), glyph('5', "### #.. ### ..# ###"),
        glyph('6', "### #.. ### #.# ###"), glyph('7', "### ..# ..# .#. .#."),
        glyph('8', "### #.# ### #.# ###"), glyph('9', "### #.# ### ..# ###"),
        glyph('A', ".#. #.# ### #.# #.#"), glyph('B', "##. #.# ##. #.# ##."),
        glyph('C', ".## #.. #.. #.. .##"), glyph('D', "##. #.# #.# #.# ##."),
        glyph('E', "### #.. ##. #.. ###"), glyph('F', "### #.. ##. #.. #.."),
        glyph('G', ".## #.. #.# #.# .##"), glyph('H', "#.# #.# ### #.# #.#"),
        glyph('I', "### .#. .#. .#. ###"), glyph('J', "..# ..# ..# #.# .#."),
        glyph('K', "#.# #.# ##. #.# #.#"), glyph('L', "#.. #.. #.. #.. ###"),
        glyph('M', "#.# ### ### #.# #.#"), glyph('N', "##. #.# #.# #.# #.#"),
        glyph('O', ".#. #.# #.# #.# .#."), glyph('P', "##. #.# ##. #.. #.."),
        glyph('Q', ".#. #.# #.# ##. .##"), glyph('R', "##. #.# ##. #.# #.#"),
        glyph('S', ".## #.. .#. ..# ##."), glyph('T', "### .#. .#. .#. .#."),
        glyph('U', "#.# #.# #.# #.# ###"), glyph('V', "#.# #.# #.# #.# .#."),
        glyph('W', "#.# #.# ### ### #.#"), glyph('X', "#.# #.# .#. #.# #.#"),
        glyph('Y', "#.# #.# .#. .#. .#."), glyph('Z', "### ..# .#. #.. ###"),
    };
}

std::vector<std::uint8_t> write_interface_font(int height, const std::vector<FontGlyph>& glyphs) {
    const std::size_t size = interface_font_file_size(height);
    const std::size_t row_count = static_cast<std::size_t>(height);
    // Tested before the capacity is worked out, because subtracting the glyph offset from a size
    // of 0 would wrap around.
    if (size == 0) {
        throw std::invalid_argument("Interface fonts are 8 or 5 rows high");
    }
    // Whole glyphs that fit behind the glyph offset, one byte per row: 100 bytes would hold 12
    // glyphs of 8 rows.
    const std::size_t capacity = (size - interface_font_glyph_offset) / row_count;
    if (glyphs.size() > capacity) {
        throw std::invalid_argument("Too many glyphs for the font");
    }
    std::vector<std::uint8_t> bytes(size, 0);
    bytes[0] = static_cast<std::uint8_t>(interface_glyph_width);
    bytes[1] = static_cast<std::uint8_t>(height);
    // The table cannot stay zero-filled, since 0 is a valid glyph number: every character without
    // a drawing would show the first glyph, here the digit 0.
    std::fill_n(bytes.begin() + interface_font_mapping_offset, interface_font_mapping_size,
                interface_font_no_glyph);
    // If a code occurs twice, the table points to the later glyph, and the rows of the earlier one
    // stay in the file unused.
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        const FontGlyph& source = glyphs[g];
        // Plain char may be signed, so the code is made unsigned before it is compared and used as
        // an index.
        const auto code = static_cast<unsigned char>(source.code);
        // The table covers codes from 32 up, so a lower or higher one would write outside it.
        // Surplus rows would spill into the next glyph.
        if (code < 32 || code >= 32 + interface_font_mapping_size ||
            source.rows.size() > row_count) {
            throw std::invalid_argument("Glyph does not fit the font");
        }
        // 'A' is code 65, so slot 33 receives its list position, 10 in both built-in fonts.
        bytes[interface_font_mapping_offset + code - 32] = static_cast<std::uint8_t>(g);
        for (std::size_t r = 0; r < source.rows.size(); ++r) {
            // Each glyph has a full block of rows whatever its drawing holds: in the 8-row font
            // glyph 10 starts 80 bytes in. Rows not drawn stay 0, such as the lower six of the
            // double quote.
            bytes[interface_font_glyph_offset + g * row_count + r] = row_bits(source.rows[r]);
        }
    }
    return bytes;
}

// The folder must already exist, as opening a file for writing does not create it; save_bytes then
// throws.
void write_interface_fonts(const std::filesystem::path& data_folder) {
    save_bytes(data_folder / "TYPO_3X8.BIN", write_interface_font(8, font_3x8_glyphs()));
    save_bytes(data_folder / "TYPO_3X5.BIN", write_interface_font(5, font_3x5_glyphs()));
}

std::vector<std::vector<std::uint8_t>> font_fuzz_seeds() {
    // The letters as lower case only, so lookups of capitals find nothing.
    std::vector<FontGlyph> with_lower_case = font_3x5_glyphs();
    // Removes the ten digits, which leaves 'A' at index 0, so that the loop turns index 0 into 'a'
    // and index 25 into 'z'. Digits therefore have no glyph in this seed either.
    with_lower_case.erase(with_lower_case.begin(), with_lower_case.begin() + 10);
    for (std::size_t i = 0; i < with_lower_case.size(); ++i) {
        with_lower_case[i].code = static_cast<char>('a' + i);
    }
    return {write_interface_font(8, font_3x8_glyphs()), write_interface_font(5, font_3x5_glyphs()),
            write_interface_font(5, with_lower_case)};
}

} // namespace korvalen::synth
