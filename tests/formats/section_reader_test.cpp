/*
 * Checks a little-endian reader confined to a half-open byte range of a larger buffer, with
 * positions and error messages counted from the buffer's start.
 */
#include "formats/section_reader.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvalen {
namespace {

std::string error_of(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(SectionReader, ReadsLittleEndianWithinItsBounds) {
    const std::vector<std::uint8_t> bytes{9, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 7};
    // The section covers bytes 1 to 6. Byte 7 exists in the buffer but lies past the section's
    // end, so reading it fails.
    SectionReader r(bytes, 1, 7, "Part");
    EXPECT_EQ(r.u16(), 0x1234);
    EXPECT_EQ(r.u32(), 0x12345678u);
    EXPECT_EQ(r.position(), 7u);
    EXPECT_EQ(error_of([&] { r.u8(); }), "Part: truncated data at byte 7");
}

TEST(SectionReader, Failures) {
    const std::vector<std::uint8_t> bytes(10);
    EXPECT_EQ(error_of([&] { SectionReader(bytes, 5, 4, "Back"); }), "Back: invalid bounds");
    EXPECT_EQ(error_of([&] { SectionReader(bytes, 0, 11, "Past"); }), "Past: invalid bounds");
    EXPECT_EQ(error_of([&] { SectionReader(bytes, 10, 10, "Empty"); }), "");

    SectionReader r(bytes, 2, 9, "Block");
    // Position 5 leaves four bytes before the end at 9. require(5) fails without moving, so the
    // u32 after it still fits.
    r.skip(3);
    EXPECT_EQ(error_of([&] { r.require(5); }), "Block: truncated data at byte 5");
    EXPECT_EQ(error_of([&] { r.u32(); }), "");
    EXPECT_EQ(error_of([&] { r.u16(); }), "Block: truncated data at byte 9");
    EXPECT_EQ(r.remaining(), 0u);
}

} // namespace
} // namespace korvalen
