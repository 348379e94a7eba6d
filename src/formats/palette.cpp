/*
 * Turns 6-bit colour triples into an 8-bit palette, rejecting the whole source at the first
 * component out of range.
 */
#include "formats/palette.hpp"

#include "formats/file_bytes.hpp"

#include <stdexcept>

namespace korvalen {

Palette expand_palette6(std::span<const std::uint8_t> source, const std::string& message) {
    if (source.size() != palette6_size) {
        throw std::runtime_error(message);
    }
    Palette palette;
    for (std::size_t i = 0; i < palette.colors.size(); ++i) {
        std::uint8_t components[3];
        for (std::size_t c = 0; c < 3; ++c) {
            const unsigned v = source[i * 3 + c];
            if (v >= 64) {
                throw std::runtime_error(message);
            }
            // Adding 31, just under half the divisor, rounds to nearest: 32 gives 8191 / 63 = 130
            // where plain division would give 129, and 63 still gives exactly 255.
            components[c] = static_cast<std::uint8_t>((v * 255 + 31) / 63);
        }
        palette.colors[i] = {components[0], components[1], components[2]};
    }
    return palette;
}

Palette load_pal(const std::filesystem::path& path) {
    const Bytes bytes = read_exact_file(path, palette6_size);
    return expand_palette6(bytes, "Invalid 6-bit palette component in " + path.string());
}

} // namespace korvalen
