/*
 * Checks loading, validation, glyph lookup and drawing for the two bitmap fonts, 3x8 and 3x5. A
 * font is a plain byte vector: width and height bytes, a table that maps character codes to glyph
 * numbers, then one byte per glyph row. A lookup turns a code into a glyph number, which selects
 * the rows or is passed to the drawing call. Tests alter single bytes of a written font and
 * compare messages, glyph numbers or small text pictures of the canvas.
 */
#include "formats/interface_font.hpp"
#include "support/temp_dir.hpp"
#include "synth/font_writer.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvalen {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Expects failures as std::runtime_error and returns their message; any other exception escapes
// and fails the test.
std::string failure_of(const std::function<void()>& run) {
    try {
        run();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(no failure)";
}

// The stream is closed when the function returns, so a load right afterwards sees the complete
// file.
void write_bytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The table starts at code 32, so 'a' (97) is entry 65. The reference lets a test change the entry
// in place. Codes below 32 must not be passed, as the subtraction would turn negative.
std::uint8_t& mapping(Bytes& font, char code) {
    return font[interface_font_mapping_offset + static_cast<std::size_t>(code - 32)];
}

TEST(InterfaceFont, WrittenFontsLoadBackWithTheirGlyphs) {
    testing_support::TempDir dir;
    synth::write_interface_fonts(dir.path());
    const Bytes tall = load_interface_font(dir.path() / "TYPO_3X8.BIN", 8);
    const Bytes small = load_interface_font(dir.path() / "TYPO_3X5.BIN", 5);
    EXPECT_EQ(tall, synth::write_interface_font(8, synth::font_3x8_glyphs()));
    EXPECT_EQ(small, synth::write_interface_font(5, synth::font_3x5_glyphs()));

    // "F" in the 3x5 font: ### #.. ##. #.. #..
    const std::optional<int> f = find_interface_glyph(small, 'F');
    ASSERT_TRUE(f.has_value());
    const std::span<const std::uint8_t> rows = interface_glyph_rows(small, *f);
    // The leftmost pixel is the highest bit of the row byte: ### is 1110 0000 or 0xE0, ##. is 0xC0
    // and #.. is 0x80.
    EXPECT_EQ(Bytes(rows.begin(), rows.end()), (Bytes{0xE0, 0x80, 0xC0, 0x80, 0x80}));
    EXPECT_EQ(interface_glyph_rows(tall, *find_interface_glyph(tall, '_')).size(), 8u);
}

TEST(InterfaceFont, ValidationRejectsWrongShapesAndMappings) {
    const Bytes tall = synth::write_interface_font(8, synth::font_3x8_glyphs());
    const Bytes small = synth::write_interface_font(5, synth::font_3x5_glyphs());
    const std::string unsupported = "Unsupported original interface font";
    const std::string bad_mapping = "Invalid original font mapping";
    // The size must match exactly, 634 bytes for 3x8, of which 67 glyphs of 8 rows take 536. Glyph
    // numbers start at 0, so 66 is the highest one there and 35 the highest in the 3x5 font. The
    // width and height bytes must agree with the height asked for, and no other height is
    // supported even if the file is valid.
    const struct {
        const char* name;
        Bytes font;
        int height;
        std::function<void(Bytes&)> change;
        std::string message;
    } cases[] = {
        {"3x8 as written", tall, 8, [](Bytes&) {}, "(no failure)"},
        {"3x5 as written", small, 5, [](Bytes&) {}, "(no failure)"},
        {"3x8 of 633 bytes", tall, 8, [](Bytes& b) { b.pop_back(); }, unsupported},
        {"3x8 of 635 bytes", tall, 8, [](Bytes& b) { b.push_back(0); }, unsupported},
        {"3x8 whose height byte is 5", tall, 8, [](Bytes& b) { b[1] = 5; }, unsupported},
        {"width byte 4", tall, 8, [](Bytes& b) { b[0] = 4; }, unsupported},
        {"3x8 file asked for as 3x5", tall, 5, [](Bytes&) {}, unsupported},
        {"height 6 asked for", tall, 6, [](Bytes&) {}, unsupported},
        {"empty file", Bytes{}, 8, [](Bytes&) {}, unsupported},
        {"3x5 mapping 36", small, 5, [](Bytes& b) { mapping(b, '!') = 36; }, bad_mapping},
        {"3x5 mapping 35", small, 5, [](Bytes& b) { mapping(b, '!') = 35; }, "(no failure)"},
        {"3x8 mapping 67", tall, 8, [](Bytes& b) { mapping(b, 'a') = 67; }, bad_mapping},
        {"3x8 mapping 66", tall, 8, [](Bytes& b) { mapping(b, 'a') = 66; }, "(no failure)"},
        {"mapping 254 in the last entry", small, 5,
         [](Bytes& b) { b[interface_font_glyph_offset - 1] = 254; }, bad_mapping},
    };
    for (const auto& c : cases) {
        // The table is const, so the change is made on a copy.
        Bytes font = c.font;
        c.change(font);
        EXPECT_EQ(failure_of([&] { validate_interface_font(font, c.height); }), c.message)
            << c.name;
    }
}

TEST(InterfaceFont, LoadingReportsUnreadableAndMisshapenFiles) {
    testing_support::TempDir dir;
    const std::filesystem::path path = dir.path() / "TYPO_3X5.BIN";
    // This has to run before the file is written below, because it depends on the path not
    // existing.
    EXPECT_EQ(failure_of([&] { load_interface_font(path, 5); }), "Cannot open " + path.string());

    Bytes long_file = synth::write_interface_font(5, synth::font_3x5_glyphs());
    // The file starts with a valid font, so the excess length is the fault to be reported.
    long_file.resize(100'000, 0);
    write_bytes(path, long_file);
    EXPECT_EQ(failure_of([&] { load_interface_font(path, 5); }),
              "Unsupported original interface font");
    EXPECT_EQ(failure_of([&] { load_interface_font(path, 7); }),
              "Unsupported original interface font");
}

TEST(InterfaceFont, GlyphLookupFallsBackFromLowerToUpperCaseOnly) {
    const Bytes font = synth::write_interface_font(8, synth::font_3x8_glyphs());
    Bytes own_lower_case = font;
    mapping(own_lower_case, 'q') = 3; // the glyph of "3"
    const int glyph_a = *find_interface_glyph(font, 'A');
    // A lower-case letter uses its own glyph if it has one and otherwise the upper-case letter's.
    // Subtracting 32 from the backquote would give the at sign, so the fallback must be limited to
    // letters. Codes outside the table yield no glyph, and neither does the space.
    const struct {
        const char* name;
        const Bytes* font;
        std::uint32_t code;
        std::optional<int> expected;
    } cases[] = {
        {"upper case", &font, 'A', glyph_a},
        {"lower case borrows upper case", &font, 'a', glyph_a},
        {"lower case with its own glyph", &own_lower_case, 'q', 3},
        {"punctuation", &font, '!', 36},
        {"space is laid out by the caller", &font, ' ', std::nullopt},
        {"backquote does not borrow the at sign", &font, '`', std::nullopt},
        {"control code", &font, 13, std::nullopt},
        {"past the mapping", &font, 128, std::nullopt},
        {"wide code point", &font, 0x263A, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(find_interface_glyph(*c.font, c.code), c.expected) << c.name;
    }
    const Bytes small = synth::write_interface_font(5, synth::font_3x5_glyphs());
    // Glyph 36, used for '!' in the 3x8 font, is out of range in the 3x5 font, which has no '!' at
    // all.
    EXPECT_FALSE(find_interface_glyph(small, '!').has_value());
    EXPECT_EQ(find_interface_glyph(small, 'z'), find_interface_glyph(small, 'Z'));
}

// Canvas rows as text, '#' for painted pixels.
std::vector<std::string> picture(const std::vector<std::uint32_t>& pixels, int width) {
    // The pixel count must be a multiple of width, since every row is read in full. Any value
    // other than the exact drawing colour shows as '.', so a wrongly coloured pixel also breaks
    // the comparison.
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < pixels.size(); i += static_cast<std::size_t>(width)) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            row += pixels[i + static_cast<std::size_t>(x)] == 0xFF0000FFu ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(InterfaceFont, DrawsUprightAndTurnedGlyphsPixelExact) {
    // Two glyphs made for this test keep the expected pictures independent of the shared glyph
    // sets. Both look different when turned, so a missing flip would show.
    const Bytes font = synth::write_interface_font(5, {{'F', {"###", "#..", "##.", "#..", "#.."}},
                                                       {'?', {"###", "..#", ".#.", "...", ".#."}}});
    // Turning is a rotation by 180 degrees: rows run from bottom to top and each is mirrored. At
    // scale 2 the glyph is 10 pixels high, but the canvas shows the first 4 rows. At x = -1, y =
    // -2 the top canvas row is glyph row 2, ##., with its first pixel cut off, which leaves one
    // painted pixel.
    const struct {
        const char* name;
        char code;
        int x, y, scale;
        bool inverted;
        int width, height;
        std::vector<std::string> expected;
    } cases[] = {
        {"upright", 'F', 1, 0, 1, false, 5, 5, {".###.", ".#...", ".##..", ".#...", ".#..."}},
        {"turned", 'F', 1, 0, 1, true, 5, 5, {"...#.", "...#.", "..##.", "...#.", ".###."}},
        {"turned question mark", '?', 0, 0, 1, true, 3, 5, {".#.", "...", ".#.", "#..", "###"}},
        {"scale 2", 'F', 0, 0, 2, false, 6, 4, {"######", "######", "##....", "##...."}},
        {"clipped at the top left", 'F', -1, -2, 1, false, 3, 3, {"#..", "...", "..."}},
        {"clipped at the bottom right", 'F', 1, 2, 1, true, 4, 4, {"....", "....", "...#", "...#"}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(c.width * c.height), 0);
        const int glyph = *find_interface_glyph(font, static_cast<std::uint32_t>(c.code));
        const int advance = draw_interface_glyph(font, glyph, {pixels, c.width}, c.x, c.y, c.scale,
                                                 0xFF0000FFu, c.inverted);
        // The advance is three pixels plus a one-pixel gap, times the scale: 4 at scale 1 and 8 at
        // scale 2. Clipping and turning do not change it.
        EXPECT_EQ(advance, 4 * c.scale) << c.name;
        EXPECT_EQ(picture(pixels, c.width), c.expected) << c.name;
    }
}

} // namespace
} // namespace korvalen
