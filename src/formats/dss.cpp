/*
 * Parses DSS sounds, either one record filling a file or a bank of records with three metadata
 * bytes before each. Both forms go through parse_dss_record, which relies on record_size to prove
 * that header and samples lie inside the buffer before it reads through raw pointers. The load
 * functions read the whole file into memory first, and bad input throws std::runtime_error.
 */
#include "formats/dss.hpp"

#include "formats/file_bytes.hpp"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace korvalen {
namespace {

[[noreturn]] void fail(const char* message) {
    throw std::runtime_error(message);
}

// Compares against the remaining length instead of adding pos + size, which could wrap. With 10
// bytes, pos 8 and size 3 fail because 3 > 2.
bool fits(std::span<const std::uint8_t> bytes, std::size_t pos, std::size_t size) {
    return pos <= bytes.size() && size <= bytes.size() - pos;
}

std::uint16_t field_u16(std::span<const std::uint8_t> bytes, std::size_t pos) {
    if (!fits(bytes, pos, 2)) {
        fail("Truncated DSS field");
    }
    return read_u16le(bytes.data() + pos);
}

std::uint32_t field_u32(std::span<const std::uint8_t> bytes, std::size_t pos) {
    if (!fits(bytes, pos, 4)) {
        fail("Truncated DSS field");
    }
    return read_u32le(bytes.data() + pos);
}

// The caller must have checked that 24 bytes are readable. Only trailing spaces and zeros are cut;
// those inside the name stay, and a blank field gives an empty string.
std::string trimmed_name(const std::uint8_t* field) {
    std::size_t length = 24;
    while (length > 0 && (field[length - 1] == ' ' || field[length - 1] == '\0')) {
        --length;
    }
    return std::string(reinterpret_cast<const char*>(field), length);
}

} // namespace

std::size_t record_size(std::span<const std::uint8_t> bytes, std::size_t pos) {
    if (!fits(bytes, pos, dss_header_size)) {
        fail("Truncated DSS header");
    }
    const std::uint32_t count = field_u32(bytes, pos + 30);
    // The header check above keeps this subtraction from wrapping. The signature is not examined
    // here.
    if (count == 0 || count > bytes.size() - pos - dss_header_size) {
        fail("Invalid DSS sample length");
    }
    return dss_header_size + count;
}

DssSound parse_dss_record(std::span<const std::uint8_t> bytes, std::size_t pos) {
    // Must come first, as it covers the raw reads through `record` below.
    const std::size_t size = record_size(bytes, pos);
    const std::uint8_t* record = bytes.data() + pos;
    if (!std::equal(record, record + 4, "DSS1")) {
        fail("Unsupported DSS signature");
    }
    DssSound sound;
    sound.name = trimmed_name(record + 4);
    sound.sample_rate = field_u16(bytes, pos + 28);
    if (sound.sample_rate != dss_sample_rate) {
        fail("Unvalidated DSS sample rate (expected 5000)");
    }
    sound.loop = field_u16(bytes, pos + 34) != 0;
    sound.loop_start = field_u32(bytes, pos + 36);
    sound.loop_end = field_u32(bytes, pos + 40);
    const std::size_t count = size - dss_header_size;
    // loop_end may equal the sample count, so 0..100 is valid for 100 samples. Without the loop
    // flag the stored bounds are kept unchecked.
    if (sound.loop && (sound.loop_start >= sound.loop_end || sound.loop_end > count)) {
        fail("Invalid DSS loop bounds");
    }
    sound.samples.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Centres unsigned bytes on zero: 0 becomes -1.0, 128 becomes 0.0 and 255 becomes
        // 0.9921875.
        sound.samples.push_back(dss_sample(record[dss_header_size + i]));
    }
    return sound;
}

DssSound parse_dss_sound(std::span<const std::uint8_t> bytes) {
    if (record_size(bytes, 0) != bytes.size()) {
        fail("Trailing DSS data");
    }
    return parse_dss_record(bytes, 0);
}

std::vector<BankSound> parse_dss_bank(std::span<const std::uint8_t> bytes) {
    const std::size_t count = field_u16(bytes, 0);
    // Bounds the reservation below by what the file could hold: 100 bytes allow at most 100 / 48 =
    // 2 entries.
    if (count == 0 || count > bytes.size() / min_dss_bank_entry_size) {
        fail("Invalid DSS bank count");
    }
    std::vector<BankSound> bank;
    bank.reserve(count);
    std::size_t pos = 2;
    for (std::size_t i = 0; i < count; ++i) {
        // The metadata needs at least one record byte after it.
        if (!fits(bytes, pos, 4)) {
            fail("Truncated DSS field");
        }
        BankSound entry;
        entry.volume = bytes[pos];
        entry.flag = bytes[pos + 1];
        entry.reserved = bytes[pos + 2];
        // The reserved byte is stored without a check.
        if (entry.volume >= 65 || (entry.flag != 0 && entry.flag != 255)) {
            fail("Unsupported DSS bank metadata");
        }
        entry.sound = parse_dss_record(bytes, pos + 3);
        // Each sample is one stored byte, so the decoded count gives the record's length: 1000
        // samples advance by 3 + 44 + 1000 = 1047.
        pos += 3 + dss_header_size + entry.sound.samples.size();
        bank.push_back(std::move(entry));
    }
    if (pos != bytes.size()) {
        fail("DSS bank count/length mismatch");
    }
    return bank;
}

Bytes read_dss_file(const std::filesystem::path& path) {
    std::ifstream file = open_binary_file(path, std::ios::ate);
    // The file is opened at its end, so the position is its size. A failed open yields -1 and is
    // rejected below.
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
    if (!file || size < 0 || static_cast<std::uintmax_t>(size) > max_dss_file_size) {
        throw std::runtime_error("Cannot read DSS or unsupported size: " + path.string());
    }
    Bytes bytes(static_cast<std::size_t>(size));
    // Back to the start, since opening left the position at the end.
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        throw std::runtime_error("Cannot read " + path.string());
    }
    return bytes;
}

DssSound load_dss_sound(const std::filesystem::path& path) {
    return parse_dss_sound(read_dss_file(path));
}

std::vector<BankSound> load_dss_bank(const std::filesystem::path& path) {
    return parse_dss_bank(read_dss_file(path));
}

} // namespace korvalen
