#pragma once

#include "formats/file_bytes.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace korvalen {

// One decoded 5000 Hz mono sound.
struct DssSound {
    std::string name;
    std::uint16_t sample_rate = 0;
    bool loop = false;
    std::uint32_t loop_start = 0;
    std::uint32_t loop_end = 0;
    std::vector<float> samples; // (byte - 128) / 128
};

// An effect of BANK.DSS; only the volume (0..64, 64 = full) matters for playback.
struct BankSound {
    DssSound sound;
    std::uint8_t volume = 0;
    std::uint8_t flag = 0;
    std::uint8_t reserved = 0;
};

inline constexpr std::size_t dss_header_size = 44;
inline constexpr std::uint16_t dss_sample_rate = 5000;
inline constexpr std::uintmax_t max_dss_file_size = 134'217'728;
// Three metadata bytes, a header and at least one sample.
inline constexpr std::size_t min_dss_bank_entry_size = 3 + dss_header_size + 1;

inline float dss_sample(std::uint8_t stored) {
    return (static_cast<float>(stored) - 128.0f) / 128.0f;
}

// Size of the record at `pos` (header plus samples) after checking it fits in `bytes`.
std::size_t record_size(std::span<const std::uint8_t> bytes, std::size_t pos);
DssSound parse_dss_record(std::span<const std::uint8_t> bytes, std::size_t pos);

// A single-sound file: one record and nothing after it.
DssSound parse_dss_sound(std::span<const std::uint8_t> bytes);
// A sound bank: count, then entries of metadata plus record; effect number = position.
std::vector<BankSound> parse_dss_bank(std::span<const std::uint8_t> bytes);

// Whole file of at most 128 MiB.
Bytes read_dss_file(const std::filesystem::path& path);
DssSound load_dss_sound(const std::filesystem::path& path);
std::vector<BankSound> load_dss_bank(const std::filesystem::path& path);

} // namespace korvalen
