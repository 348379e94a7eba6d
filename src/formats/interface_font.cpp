/*
 * Loads a bitmap font three pixels wide, checks it, and draws its glyphs as scaled blocks on a
 * 32-bit canvas. Loading ends in validate_interface_font, which makes sure that each mapped glyph
 * lies inside the file. Drawing takes two steps: find_interface_glyph turns a character code into
 * a glyph number, then draw_interface_glyph fetches that glyph's rows and paints their set bits.
 * Both lookups test bounds again, so a damaged font yields no glyph rather than a read past its
 * end.
 */
#include "formats/interface_font.hpp"

#include "formats/file_bytes.hpp"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>

namespace korvalen {
namespace {

constexpr const char* unsupported_message = "Unsupported original interface font";

// The caller must have checked that code is 32 to 127 and that the font holds the mapping; 'A'
// (65) reads byte 2 + 33 = 35.
std::uint8_t mapping_entry(std::span<const std::uint8_t> font, std::uint32_t code) {
    return font[interface_font_mapping_offset + (code - 32)];
}

bool glyph_fits(std::size_t height, std::size_t glyph, std::size_t length) {
    // With height 8, glyph 66 ends at 8 * 67 + 98 = 634, exactly the file size, so glyph 67 no
    // longer fits.
    return height * (glyph + 1) + interface_font_glyph_offset <= length;
}

// Left and right columns swap places; the middle column stays.
std::uint8_t mirror_row(std::uint8_t row) {
    // For example 0xC0 (left and middle) becomes 0x60 (middle and right); bits 0 to 4 are dropped.
    return static_cast<std::uint8_t>((row & 0x40) | ((row & 0x80) >> 2) | ((row & 0x20) << 2));
}

void fill_block(InterfaceCanvas canvas, std::int64_t left, std::int64_t top, int scale,
                std::uint32_t color) {
    // The width divides below, so it must not be 0; draw_interface_glyph returns before any call
    // when it is.
    const std::int64_t width = canvas.width;
    const std::int64_t height = static_cast<std::int64_t>(canvas.pixels.size()) / width;
    for (std::int64_t y = std::max<std::int64_t>(top, 0); y < std::min(top + scale, height); ++y) {
        for (std::int64_t x = std::max<std::int64_t>(left, 0); x < std::min(left + scale, width);
             ++x) {
            canvas.pixels[static_cast<std::size_t>(y * width + x)] = color;
        }
    }
}

} // namespace

std::size_t interface_font_file_size(int height) {
    switch (height) {
    case 8:
        return 634;
    case 5:
        return 278;
    default:
        return 0;
    }
}

void validate_interface_font(std::span<const std::uint8_t> bytes, int height) {
    const std::size_t expected = interface_font_file_size(height);
    // The size is tested first, so an unknown height or an empty span is rejected before bytes 0
    // and 1 are read.
    if (expected == 0 || bytes.size() != expected || bytes[0] != interface_glyph_width ||
        bytes[1] != height) {
        throw std::runtime_error(unsupported_message);
    }
    for (std::size_t k = 0; k < interface_font_mapping_size; ++k) {
        const std::uint8_t glyph = bytes[interface_font_mapping_offset + k];
        if (glyph != interface_font_no_glyph &&
            !glyph_fits(static_cast<std::size_t>(height), glyph, bytes.size())) {
            throw std::runtime_error("Invalid original font mapping");
        }
    }
}

std::vector<std::uint8_t> load_interface_font(const std::filesystem::path& path, int height) {
    const std::size_t expected = interface_font_file_size(height);
    if (expected == 0) {
        throw std::runtime_error(unsupported_message);
    }
    std::ifstream file = open_binary_file(path);
    if (!file) {
        throw std::runtime_error("Cannot open " + path.string());
    }
    // One byte beyond the expected size is enough to tell a longer file.
    std::vector<std::uint8_t> bytes(expected + 1);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Hitting the end of the file sets eofbit and failbit but not badbit, so a short file passes
    // here and is rejected by its size in validate_interface_font.
    if (file.bad()) {
        throw std::runtime_error("Cannot read " + path.string());
    }
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    validate_interface_font(bytes, height);
    return bytes;
}

std::optional<int> find_interface_glyph(std::span<const std::uint8_t> font, std::uint32_t code) {
    if (font.size() < interface_font_glyph_offset || code < 32 ||
        code >= 32 + interface_font_mapping_size) {
        return std::nullopt;
    }
    std::uint8_t glyph = mapping_entry(font, code);
    if (glyph == interface_font_no_glyph && code >= 'a' && code <= 'z') {
        glyph = mapping_entry(font, code - ('a' - 'A'));
    }
    if (glyph == interface_font_no_glyph || interface_glyph_rows(font, glyph).empty()) {
        return std::nullopt;
    }
    return glyph;
}

std::span<const std::uint8_t> interface_glyph_rows(std::span<const std::uint8_t> font, int glyph) {
    if (font.size() < interface_font_glyph_offset || glyph < 0) {
        return {};
    }
    const std::size_t height = font[1];
    if (height == 0 || !glyph_fits(height, static_cast<std::size_t>(glyph), font.size())) {
        return {};
    }
    return font.subspan(interface_font_glyph_offset + height * static_cast<std::size_t>(glyph),
                        height);
}

int draw_interface_glyph(std::span<const std::uint8_t> font, int glyph, InterfaceCanvas canvas,
                         int x, int y, int scale, std::uint32_t color, bool inverted) {
    // Computed before the early return, so the caller's pen moves on even when nothing is painted.
    const int advance = (interface_glyph_width + 1) * scale;
    const std::span<const std::uint8_t> rows = interface_glyph_rows(font, glyph);
    if (scale <= 0 || canvas.width <= 0) {
        return advance;
    }
    const int height = static_cast<int>(rows.size());
    for (int r = 0; r < height; ++r) {
        // With 8 rows, row 0 of an inverted glyph comes from row 7; reversed rows and mirrored
        // columns together make the half turn.
        const int source = inverted ? height - 1 - r : r;
        const std::uint8_t bits = inverted ? mirror_row(rows[source]) : rows[source];
        for (int column = 0; column < interface_glyph_width; ++column) {
            if ((bits & (0x80 >> column)) != 0) {
                fill_block(canvas, std::int64_t{x} + std::int64_t{column} * scale,
                           std::int64_t{y} + std::int64_t{r} * scale, scale, color);
            }
        }
    }
    return advance;
}

} // namespace korvalen
