/*
 * Checks decode_utf8_char, which turns the bytes at a position into a base letter, an accent and
 * the number of bytes taken. One test tries each possible second byte after 0xC3, a table covers
 * other lead bytes and texts cut short, and a last sweep over short texts looks at the length
 * alone. An unknown sequence yields '?' without an accent and still takes two bytes where two are
 * left.
 */
#include "text/utf8.hpp"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace korvalen {
namespace {

TEST(Utf8, EveryLetterAfterC3) {
    // Capitals by the second byte; the small letter is 0x20 higher, except O grave (0x92),
    // which only has a capital, drawn with a circumflex.
    const std::map<int, DecodedChar> capitals = {
        {0x80, {'A', Accent::Grave, 2}},      {0x81, {'A', Accent::Acute, 2}},
        {0x82, {'A', Accent::Circumflex, 2}}, {0x86, {'A', Accent::Circumflex, 2}},
        {0x87, {'C', Accent::Cedilla, 2}},    {0x88, {'E', Accent::Grave, 2}},
        {0x89, {'E', Accent::Acute, 2}},      {0x8A, {'E', Accent::Circumflex, 2}},
        {0x8B, {'E', Accent::Diaeresis, 2}},  {0x8C, {'I', Accent::Grave, 2}},
        {0x8D, {'I', Accent::Acute, 2}},      {0x8E, {'I', Accent::Circumflex, 2}},
        {0x8F, {'I', Accent::Diaeresis, 2}},  {0x91, {'N', Accent::Tilde, 2}},
        {0x92, {'O', Accent::Circumflex, 2}}, {0x93, {'O', Accent::Acute, 2}},
        {0x94, {'O', Accent::Circumflex, 2}}, {0x96, {'O', Accent::Diaeresis, 2}},
        {0x99, {'U', Accent::Grave, 2}},      {0x9A, {'U', Accent::Acute, 2}},
        {0x9B, {'U', Accent::Circumflex, 2}}, {0x9C, {'U', Accent::Diaeresis, 2}},
    };
    // Second bytes that cannot continue a UTF-8 sequence are tried too: 0xC3 followed by an ASCII
    // byte must also give '?' and take both bytes.
    for (int second = 0; second < 256; ++second) {
        SCOPED_TRACE(second);
        DecodedChar expected{'?', Accent::None, 2};
        if (const auto capital = capitals.find(second); capital != capitals.end()) {
            // A small letter borrows the entry of its capital: 0xA9 - 0x20 = 0x89 finds E acute,
            // and 'E' + 0x20 is 'e'. 0xB2 has to be excluded by hand, since it would find the
            // entry at 0x92.
            expected = capital->second;
        } else if (const auto small = capitals.find(second - 0x20);
                   second >= 0xA0 && second != 0xB2 && small != capitals.end()) {
            expected = small->second;
            expected.base = static_cast<std::uint8_t>(expected.base + 0x20);
        }
        // The braces make a string of exactly these two chars, so a second byte of 0 is part of
        // the text and does not end it.
        const std::string text{'\xC3', static_cast<char>(second)};
        EXPECT_EQ(decode_utf8_char(text, 0), expected);
    }
}

TEST(Utf8, OtherSequences) {
    const struct {
        const char* name;
        // A hex escape swallows every hex digit after it, so the text of 0x80 and 'A' is split
        // into two literals; "\x80A" would be read as one escape.
        std::string text;
        std::size_t position;
        // Three bytes are taken only for E2 80 99. E2 80 98 gives '?' with length 2, which leaves
        // 0x98 to be decoded next. A position equal to the text's size still yields length 1.
        DecodedChar expected;
    } cases[] = {
        {"ASCII", "A", 0, {'A', Accent::None, 1}},
        {"control bytes pass", "\r", 0, {'\r', Accent::None, 1}},
        {"in the middle of a text", "x\xC3\xA9y", 1, {'e', Accent::Acute, 2}},
        {"O grave has a circumflex", "\xC3\x92", 0, {'O', Accent::Circumflex, 2}},
        {"o grave is unknown", "\xC3\xB2", 0, {'?', Accent::None, 2}},
        {"capital OE", "\xC5\x92", 0, {'O', Accent::Ligature, 2}},
        {"small OE", "\xC5\x93", 0, {'o', Accent::Ligature, 2}},
        {"other C5", "\xC5\x91", 0, {'?', Accent::None, 2}},
        {"inverted question mark", "\xC2\xBF", 0, {'?', Accent::Inverted, 2}},
        {"inverted exclamation mark", "\xC2\xA1", 0, {'!', Accent::Inverted, 2}},
        {"other C2", "\xC2\xA0", 0, {'?', Accent::None, 2}},
        {"typographic apostrophe", "\xE2\x80\x99", 0, {'\'', Accent::None, 3}},
        {"other E2", "\xE2\x80\x98", 0, {'?', Accent::None, 2}},
        {"E2 cut short", "\xE2\x80", 0, {'?', Accent::None, 2}},
        {"a lead byte at the end", "A\xC3", 1, {'?', Accent::None, 1}},
        {"a continuation byte takes the next byte",
         "\x80"
         "A",
         0,
         {'?', Accent::None, 2}},
        {"a sequence outside the table", "\xD0\x96", 0, {'?', Accent::None, 2}},
        {"past the end", "A", 1, {'?', Accent::None, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode_utf8_char(c.text, c.position), c.expected);
    }
}

// Callers walk texts by the decoded length: it must never be 0 nor run past the end.
TEST(Utf8, LengthsStayInsideTheText) {
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            const std::string text{static_cast<char>(first), static_cast<char>(second)};
            // Size 1 leaves the first byte alone at the end of the text, where the two bounds
            // allow no length but 1.
            for (std::size_t size = 1; size <= 2; ++size) {
                const std::size_t length = decode_utf8_char(text.substr(0, size), 0).length;
                // ASSERT ends the test at the first bad length instead of reporting up to 131072
                // of them.
                ASSERT_GE(length, 1U);
                ASSERT_LE(length, size) << first << " " << second;
            }
        }
    }
}

} // namespace
} // namespace korvalen
