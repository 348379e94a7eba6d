#pragma once

#include <cstdint>

namespace korvalen::synth {

// Our own generator so that one seed gives the same bytes with every standard library.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform enough for content: lo..hi inclusive.
    int range(int lo, int hi) {
        const auto span = static_cast<std::uint64_t>(hi - lo + 1);
        return lo + static_cast<int>(next() % span);
    }

    bool chance(int percent) { return range(0, 99) < percent; }

    // A stream of its own for one part of the content, so adding draws in one part does not
    // shift every other part.
    SplitMix64 fork(std::uint64_t salt) const {
        return SplitMix64(state_ ^ (salt * 0xD1B54A32D192ED03ull));
    }

private:
    std::uint64_t state_;
};

} // namespace korvalen::synth
