#pragma once

#include "formats/file_bytes.hpp"

#include <cstdint>
#include <span>

namespace korvalen::synth {

// Packs `input` into one block that korvalen::LzssReader gives back exactly. Takes the longest
// match in the ring at every step (the untouched space fill and overlapping copies included),
// and a literal when no match of three bytes exists.
Bytes lzss_encode(std::span<const std::uint8_t> input);

} // namespace korvalen::synth
