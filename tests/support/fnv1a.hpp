#pragma once

// FNV-1a, the hash the golden tables keep: over bytes, or over RGBA pixels taken byte by byte
// from the highest.

#include <cstdint>
#include <span>

namespace korvalen::testing_support {

inline std::uint64_t fnv1a(std::span<const std::uint8_t> bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint8_t byte : bytes) {
        hash = (hash ^ byte) * 1099511628211ull;
    }
    return hash;
}

inline std::uint64_t fnv1a(std::span<const std::uint32_t> pixels) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint32_t pixel : pixels) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            hash = (hash ^ ((pixel >> shift) & 0xFF)) * 1099511628211ull;
        }
    }
    return hash;
}

} // namespace korvalen::testing_support
