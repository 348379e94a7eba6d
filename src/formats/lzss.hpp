#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace korvalen {

// The packed pictures use the classic 4096-byte ring LZSS: the ring starts as spaces with the
// write position 18 bytes before its end, a reference copies 3..18 bytes from an absolute ring
// position, and the flag bits of each group are taken most significant first.
inline constexpr std::size_t lzss_window_size = 4096;
inline constexpr std::uint8_t lzss_fill = 0x20;
inline constexpr std::size_t lzss_start = 4078;
inline constexpr std::size_t lzss_min_match = 3;
inline constexpr std::size_t lzss_max_match = 18;

// Pulls decoded bytes from one packed block. Output can be taken in pieces: a reference that is
// cut by the end of one piece continues in the next.
class LzssReader {
public:
    explicit LzssReader(std::span<const std::uint8_t> block);

    // Fills `out` and returns its size, or returns fewer bytes when the block ran out.
    std::size_t read(std::span<std::uint8_t> out);

private:
    struct State {
        std::size_t next = 0;
        std::size_t write = lzss_start;
        std::size_t source = 0;
        std::size_t pending = 0;
        unsigned flags = 0;
        unsigned mask = 0;
    };

    std::span<const std::uint8_t> block_;
    std::array<std::uint8_t, lzss_window_size> window_;
    State state_;
};

} // namespace korvalen
