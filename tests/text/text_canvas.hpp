#pragma once

// Fonts and canvases for the cinematic text tests. The letter font's glyphs are one column of
// their own byte over a transparent row, so a canvas row reads back as the text laid out on it.

#include "formats/spr.hpp"
#include "text/cinematic_text.hpp"
#include "text/glyphs.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace korvalen::text_test {

using Canvas = std::vector<std::uint8_t>;

inline Canvas blank_canvas() {
    return Canvas(text_canvas_size, 0);
}

// The value a letter-font glyph draws: its byte, or for the seven code page letters (not
// printable) a sign that has no glyph of its own.
inline std::uint8_t letter_value(std::uint8_t byte) {
    constexpr std::string_view signs = "@#$%&*+";
    const std::size_t index = *glyph_index(byte);
    return index >= 69 ? static_cast<std::uint8_t>(signs[index - 69]) : byte;
}

inline std::vector<std::uint8_t> glyph_bytes() {
    std::vector<std::uint8_t> bytes(original_font_glyph_count);
    for (int b = 0; b < 256; ++b) {
        if (const auto index = glyph_index(static_cast<std::uint8_t>(b))) {
            bytes[*index] = static_cast<std::uint8_t>(b);
        }
    }
    return bytes;
}

// Glyphs `width` x `height`, every pixel the glyph's letter value; the letter font is 1 x 2 with
// a transparent bottom row, so turned glyphs show one row lower.
inline std::vector<SprImage> block_font(int width, int height, bool transparent_bottom = false) {
    std::vector<SprImage> font;
    for (const std::uint8_t byte : glyph_bytes()) {
        SprImage image{width, height, 0, 0, {}};
        image.pixels.assign(static_cast<std::size_t>(width * height), letter_value(byte));
        if (transparent_bottom) {
            std::fill(image.pixels.end() - width, image.pixels.end(), std::uint8_t{0});
        }
        font.push_back(image);
    }
    return font;
}

inline std::vector<SprImage> letter_font() {
    return block_font(1, 2, true);
}

// Rows of a canvas region: a space for a transparent pixel, the value itself when printable.
inline std::vector<std::string> picture(const Canvas& canvas, int x0, int y0, int width,
                                        int height) {
    std::vector<std::string> rows;
    for (int y = y0; y < y0 + height; ++y) {
        std::string row;
        for (int x = x0; x < x0 + width; ++x) {
            const std::uint8_t v = canvas[static_cast<std::size_t>(y * text_canvas_width + x)];
            row += v == 0 ? ' ' : (v > 0x20 && v < 0x7F ? static_cast<char>(v) : '~');
        }
        rows.push_back(row);
    }
    return rows;
}

// The whole canvas as text: the box around every drawn pixel, then its rows, each closed by
// "|" so that trailing blanks survive editors.
inline std::string canvas_dump(const Canvas& canvas) {
    int left = text_canvas_width, right = -1, top = text_canvas_height, bottom = -1;
    for (int y = 0; y < text_canvas_height; ++y) {
        for (int x = 0; x < text_canvas_width; ++x) {
            if (canvas[static_cast<std::size_t>(y * text_canvas_width + x)] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        return "empty\n";
    }
    std::ostringstream out;
    out << "x " << left << " y " << top << " width " << right - left + 1 << " height "
        << bottom - top + 1 << '\n';
    for (const std::string& row : picture(canvas, left, top, right - left + 1, bottom - top + 1)) {
        out << row << "|\n";
    }
    return out.str();
}

// Golden canvases under tests/text/golden/. After an intended change of a picture, run with
// KORVALEN_UPDATE_GOLDEN=1 to rewrite them and read the difference before committing; a
// mismatch leaves the new dump in the build folder under golden-actual/.
inline void expect_golden_canvas(const std::string& name, const Canvas& canvas) {
    namespace fs = std::filesystem;
    const std::string dump = canvas_dump(canvas);
    const fs::path path = fs::path(KORVALEN_SOURCE_DIR) / "tests/text/golden" / (name + ".txt");
    const auto write = [&dump](const fs::path& to) {
        fs::create_directories(to.parent_path());
        std::ofstream(to, std::ios::binary) << dump;
    };
    const char* update = std::getenv("KORVALEN_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        write(path);
        return;
    }
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path << " is missing; run with KORVALEN_UPDATE_GOLDEN=1";
    const std::string expected{std::istreambuf_iterator<char>(file), {}};
    if (dump != expected) {
        const fs::path actual = fs::path(KORVALEN_BINARY_DIR) / "golden-actual" / (name + ".txt");
        write(actual);
        ADD_FAILURE() << name << " differs from its golden canvas; see " << actual << "\n" << dump;
    }
}

} // namespace korvalen::text_test
