/*
 * Plain value types for points, rectangles, sizes and colours, compared member by member, plus the
 * packing of a colour into one 32-bit number. Default values are zero, except that a colour starts
 * opaque.
 */
#pragma once

#include <cstdint>

namespace korvalen::platform {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct FPoint {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const FPoint&, const FPoint&) = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct FRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    friend bool operator==(const FRect&, const FRect&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
    friend bool operator==(const Color&, const Color&) = default;
};

// Packs a colour the way every framebuffer of the engine stores it: 0xRRGGBBAA.
constexpr std::uint32_t pack_rgba(Color c) {
    // Each channel is widened before shifting, so the shift by 24 works on unsigned bits. Red
    // 0x12, green 0x34, blue 0x56 and alpha 0x78 give 0x12345678.
    return (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) |
           std::uint32_t{c.a};
}

} // namespace korvalen::platform
