/*
 * Walks a cursor through one section of a byte buffer; a read checks the remaining length before
 * touching data, so a failed one leaves the position unmoved.
 */
#include "formats/section_reader.hpp"

#include <stdexcept>
#include <utility>

namespace korvalen {

SectionReader::SectionReader(std::span<const std::uint8_t> bytes, std::size_t start,
                             std::size_t end, std::string name)
    : bytes_(bytes), start_(start), end_(end), pos_(start), name_(std::move(name)) {
    // Establishes start <= pos <= end, which keeps the unsigned `end_ - pos_` in require from
    // wrapping around.
    if (end < start || end > bytes.size()) {
        fail("invalid bounds");
    }
}

void SectionReader::fail_truncated() const {
    fail("truncated data at byte " + std::to_string(pos_));
}

void SectionReader::skip(std::size_t n) {
    require(n);
    pos_ += n;
}

std::uint8_t SectionReader::u8() {
    require(1);
    return bytes_[pos_++];
}

std::uint32_t SectionReader::u32() {
    require(4);
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // The lowest byte comes first: 01 02 00 00 reads as 513.
        value |= static_cast<std::uint32_t>(bytes_[pos_ + i]) << (8 * i);
    }
    pos_ += 4;
    return value;
}

void SectionReader::fail(const std::string& what) const {
    throw std::runtime_error(name_ + ": " + what);
}

} // namespace korvalen
