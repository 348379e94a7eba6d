/*
 * Parses arbitrary bytes as a sound bank and traps if an accepted bank breaks an invariant; a
 * std::runtime_error is a normal rejection.
 */
#include "formats/dss.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto bank = korvalen::parse_dss_bank(std::span(data, size));
        // Adds up the bytes the entries account for; an accepted input must match exactly, with
        // nothing left over.
        std::size_t used = 2;
        for (const korvalen::BankSound& entry : bank) {
            if (entry.volume > 64 || (entry.flag != 0 && entry.flag != 255)) {
                __builtin_trap();
            }
            used += 3 + korvalen::dss_header_size + entry.sound.samples.size();
        }
        if (bank.empty() || used != size) {
            __builtin_trap();
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
