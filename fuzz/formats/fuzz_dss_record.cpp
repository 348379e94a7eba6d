/*
 * Parses arbitrary bytes as a sound twice, first as a whole file and then as a record at a
 * position taken from the input, and traps when an accepted sound breaks its rules. A
 * std::runtime_error counts as an ordinary refusal.
 */
#include "formats/dss.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace {

void check(const korvalen::DssSound& sound) {
    if (sound.sample_rate != korvalen::dss_sample_rate || sound.samples.empty() ||
        sound.name.size() > 24) {
        __builtin_trap();
    }
    // The loop range is half open, so loop_end may equal the sample count but not exceed it.
    if (sound.loop &&
        (sound.loop_start >= sound.loop_end || sound.loop_end > sound.samples.size())) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span bytes(data, size);
    try {
        check(korvalen::parse_dss_sound(bytes));
    } catch (const std::runtime_error&) {
    }
    // The first byte also picks a position, including ones past the end.
    const std::size_t pos = size == 0 ? 0 : data[0] % (size + 2);
    try {
        const std::size_t record = korvalen::record_size(bytes, pos);
        const korvalen::DssSound sound = korvalen::parse_dss_record(bytes, pos);
        check(sound);
        if (record != korvalen::dss_header_size + sound.samples.size()) {
            __builtin_trap();
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
