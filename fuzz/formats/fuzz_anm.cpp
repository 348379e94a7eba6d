#include "formats/anm.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

// Both entry points share everything after the header; each input is tried as either kind.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    try {
        korvalen::decode_anm(bytes);
    } catch (const std::runtime_error&) {
    }
    try {
        korvalen::decode_vga(bytes);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
