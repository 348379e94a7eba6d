#pragma once

#include "formats/file_bytes.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace korvalen::synth {

// A sound as stored: the fields are written as given, so broken fixtures are easy to make.
struct DssRecord {
    std::string name; // padded with spaces to 24 bytes, cut beyond
    std::uint16_t sample_rate = 5000;
    std::uint16_t loop_flag = 0;
    std::uint32_t loop_start = 0;
    std::uint32_t loop_end = 0;
    std::vector<std::uint8_t> samples; // unsigned, 128 = silence
};

struct DssBankEntry {
    std::uint8_t volume = 64;
    std::uint8_t flag = 0;
    std::uint8_t reserved = 0;
    DssRecord record;
};

// Stored byte of a sample in -1..1, rounded to the nearest and clamped.
std::uint8_t dss_sample_byte(float sample);

// A looping-friendly square-ish tone of `count` samples.
std::vector<std::uint8_t> tone_samples(std::size_t count, std::size_t period,
                                       std::uint8_t amplitude = 64);

Bytes write_dss_record(const DssRecord& record);
// Count, then each entry's three metadata bytes and record.
Bytes write_dss_bank(std::span<const DssBankEntry> entries);
void save_dss_sound(const std::filesystem::path& path, const DssRecord& record);
void save_dss_bank(const std::filesystem::path& path, std::span<const DssBankEntry> entries);

// The thirty effects an installation needs, each a short distinct tone.
std::vector<DssBankEntry> sample_effect_bank();

std::vector<Bytes> dss_record_fuzz_seeds();
std::vector<Bytes> dss_bank_fuzz_seeds();

} // namespace korvalen::synth
