/*
 * Turns sounds into DSS1 records and counted banks of them, and makes the square tones used by the
 * effect bank and the fuzz seeds. A lone record and one inside a bank both pass through
 * append_record, so their layout is the same. The save functions build all the bytes first and
 * then hand them to save_bytes. Numbers wider than a byte are stored low byte first.
 */
#include "synth/dss_writer.hpp"

#include "synth/file_out.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace korvalen::synth {
namespace {

void put_u16(Bytes& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put_u32(Bytes& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }
}

// The fields before the samples take 44 bytes: 4 tag, 24 name, 2 rate, 4 sample count, 2 loop flag
// and 4 each for loop start and end.
void append_record(Bytes& bytes, const DssRecord& record) {
    bytes.insert(bytes.end(), {'D', 'S', 'S', '1'});
    std::string name = record.name.substr(0, 24);
    name.resize(24, ' ');
    bytes.insert(bytes.end(), name.begin(), name.end());
    put_u16(bytes, record.sample_rate);
    put_u32(bytes, static_cast<std::uint32_t>(record.samples.size()));
    put_u16(bytes, record.loop_flag);
    put_u32(bytes, record.loop_start);
    put_u32(bytes, record.loop_end);
    bytes.insert(bytes.end(), record.samples.begin(), record.samples.end());
}

} // namespace

// Clamping comes before the cast because 1.0 becomes 256, which a byte cannot hold: 1.0 gives 255,
// 0.5 gives 192 and -1.0 gives 0.
std::uint8_t dss_sample_byte(float sample) {
    const float stored = std::round(sample * 128.0f) + 128.0f;
    return static_cast<std::uint8_t>(std::clamp(stored, 0.0f, 255.0f));
}

std::vector<std::uint8_t> tone_samples(std::size_t count, std::size_t period,
                                       std::uint8_t amplitude) {
    std::vector<std::uint8_t> samples(count);
    // At least 1, so that periods 0 and 1 do not divide by zero below. Odd periods round down: 3
    // repeats every 2 samples.
    const std::size_t half = std::max<std::size_t>(period / 2, 1);
    for (std::size_t i = 0; i < count; ++i) {
        const bool high = (i / half) % 2 == 0;
        // The two limits differ because 128 is off centre: amplitude 255 swings between 0 and 255,
        // the default 64 between 64 and 192.
        samples[i] = static_cast<std::uint8_t>(high ? 128 + std::min<int>(amplitude, 127)
                                                    : 128 - std::min<int>(amplitude, 128));
    }
    return samples;
}

Bytes write_dss_record(const DssRecord& record) {
    Bytes bytes;
    append_record(bytes, record);
    return bytes;
}

Bytes write_dss_bank(std::span<const DssBankEntry> entries) {
    Bytes bytes;
    put_u16(bytes, static_cast<std::uint16_t>(entries.size()));
    for (const DssBankEntry& entry : entries) {
        bytes.insert(bytes.end(), {entry.volume, entry.flag, entry.reserved});
        append_record(bytes, entry.record);
    }
    return bytes;
}

void save_dss_sound(const std::filesystem::path& path, const DssRecord& record) {
    save_bytes(path, write_dss_record(record));
}

void save_dss_bank(const std::filesystem::path& path, std::span<const DssBankEntry> entries) {
    save_bytes(path, write_dss_bank(entries));
}

std::vector<DssBankEntry> sample_effect_bank() {
    std::vector<DssBankEntry> entries;
    for (std::size_t i = 0; i < 30; ++i) {
        DssBankEntry entry;
        entry.volume = static_cast<std::uint8_t>(40 + i % 25);
        entry.record.name = "EFFECT" + std::to_string(i);
        entry.record.samples = tone_samples(400 + 40 * i, 8 + 2 * i);
        // The surge hum loops over its middle.
        if (i == 14) {
            entry.record.loop_flag = 1;
            // Effect 14 has 400 + 40 * 14 = 960 samples, so both bounds lie inside it.
            entry.record.loop_start = 100;
            entry.record.loop_end = 300;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<Bytes> dss_record_fuzz_seeds() {
    DssRecord plain{"BEEP", 5000, 0, 0, 0, tone_samples(32, 8)};
    DssRecord looping{"HUM", 5000, 1, 4, 20, tone_samples(24, 6)};
    // Start 7 lies behind end 3 and beyond the only sample, while the loop flag is off.
    DssRecord single{"", 5000, 0, 7, 3, {128}};
    return {write_dss_record(plain), write_dss_record(looping), write_dss_record(single)};
}

std::vector<Bytes> dss_bank_fuzz_seeds() {
    std::vector<DssBankEntry> two(2);
    two[0].record = {"A", 5000, 0, 0, 0, tone_samples(16, 4)};
    two[1] = {32, 255, 7, {"LOOPED", 5000, 1, 2, 9, tone_samples(12, 3)}};
    std::vector<DssBankEntry> one(1);
    one[0].record = {"X", 5000, 0, 0, 0, {0, 255}};
    return {write_dss_bank(two), write_dss_bank(one)};
}

} // namespace korvalen::synth
