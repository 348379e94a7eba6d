/*
 * Parses the same bytes 62 times, 31 indexes in two modes, and drops each result; a
 * std::runtime_error is an ordinary refusal, while a crash or another exception ends the run.
 */
#include "formats/level_file.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

// Every level index, including the invalid 30, in full and headers-only.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    for (std::size_t index = 0; index <= 30; ++index) {
        for (const bool headers_only : {false, true}) {
            try {
                korvalen::parse_level(bytes, index, headers_only);
            } catch (const std::runtime_error&) {
            }
        }
    }
    return 0;
}
