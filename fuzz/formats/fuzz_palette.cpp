/*
 * Expands arbitrary bytes as a palette and traps when an accepted component is not the rounded
 * 8-bit value of its input byte.
 */
#include "formats/palette.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const korvalen::Palette palette = korvalen::expand_palette6(std::span(data, size), "bad");
        // Every accepted byte was 6-bit, so every component is its exact expansion.
        for (std::size_t i = 0; i < size; ++i) {
            const korvalen::Rgb& colour = palette.colors[i / 3];
            const std::uint8_t value = i % 3 == 0 ? colour.r : i % 3 == 1 ? colour.g : colour.b;
            // Adding 31 rounds to nearest: 32 gives 8191 / 63 = 130, where plain division gives
            // 129.
            if (value != (data[i] * 255 + 31) / 63) {
                __builtin_trap();
            }
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
