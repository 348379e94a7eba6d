#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace korvalen::synth {

// Writes the whole file; throws "Cannot write <path>".
void save_bytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

} // namespace korvalen::synth
