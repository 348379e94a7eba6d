#include "formats/interface_font.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace {

// Looks up every code and draws each glyph both ways, partly off a small canvas.
void draw_everything(std::span<const std::uint8_t> font) {
    std::vector<std::uint32_t> pixels(9 * 7, 0);
    for (std::uint32_t code = 0; code < 160; ++code) {
        const std::optional<int> glyph = korvalen::find_interface_glyph(font, code);
        const int g = glyph.value_or(static_cast<int>(code));
        for (const bool inverted : {false, true}) {
            korvalen::draw_interface_glyph(font, g, {pixels, 9}, static_cast<int>(code % 9) - 2,
                                           static_cast<int>(code % 7) - 3, 1 + code % 2,
                                           0xFFFFFFFFu, inverted);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    for (const int height : {8, 5}) {
        try {
            korvalen::validate_interface_font(bytes, height);
            draw_everything(bytes);
        } catch (const std::runtime_error&) {
        }
    }
    // The lookups must also hold up on fonts that did not validate.
    draw_everything(bytes);
    return 0;
}
