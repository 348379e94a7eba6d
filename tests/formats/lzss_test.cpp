/*
 * Checks an LZSS decoder against hand-written token blocks, and an encoder against that decoder.
 * The hand-made blocks fix flag order, slot numbering and length coding on their own, because a
 * round trip cannot notice an error that both sides share. One test drives a single reader through
 * several calls to check the state it keeps between them.
 */
#include "formats/file_bytes.hpp"
#include "formats/lzss.hpp"
#include "synth/lzss_encoder.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace korvalen {
namespace {

// read returns how many bytes it produced, which can be fewer than asked for when the block ends
// early. Cutting the buffer to that count turns a short result into a smaller size, with no zero
// padding behind it.
Bytes decode(const Bytes& block, std::size_t size) {
    LzssReader reader(block);
    Bytes out(size);
    out.resize(reader.read(out));
    return out;
}

Bytes text(const std::string& s) {
    return {s.begin(), s.end()};
}

Bytes noise(std::size_t size, std::uint32_t seed) {
    std::mt19937 random(seed);
    Bytes out(size);
    for (auto& byte : out) {
        byte = static_cast<std::uint8_t>(random());
    }
    return out;
}

TEST(LzssReader, DecodesHandMadeTokens) {
    struct Case {
        const char* name;
        Bytes block;
        std::string expected;
    };
    // A set flag bit takes one literal byte and a clear bit takes a two-byte reference. The second
    // byte's low nibble is the length less 3, so 0x0F copies 18 bytes. Its high nibble goes above
    // the first byte to form the slot, so 0xEF, 0xF0 means slot 0xFEF and length 3. Output starts
    // at slot 0xFEE, which puts the write position at 0xFEF after 'Q'.
    const std::vector<Case> cases = {
        // Flags are used from the most significant bit: literal, reference, literal.
        {"flag order", {0xA0, 'x', 0x00, 0x00, 'y'}, "x   y"},
        // Slot 0 was never written: the copy reads the space fill.
        {"untouched fill", {0x00, 0x00, 0x0F}, std::string(18, ' ')},
        // The copy starts one slot behind the write position and re-reads its own output.
        {"overlapping copy", {0x80 | 0x40, 'A', 'B', 0xEE, 0xF2}, "ABABABA"},
        // A copy from the write position itself reads the byte a whole ring back.
        {"write position", {0x80, 'Q', 0xEF, 0xF0}, "Q   "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.block, c.expected.size()), text(c.expected)) << c.name;
    }
}

TEST(LzssReader, ReportsShortBlocks) {
    struct Case {
        const char* name;
        Bytes block;
        std::size_t wanted;
        std::size_t produced;
    };
    const std::vector<Case> cases = {
        {"empty block", {}, 1, 0},
        {"flags without literal", {0x80}, 1, 0},
        {"reference cut after one byte", {0x80, 'a', 0x00}, 2, 1},
        {"second flag byte missing", {0xFF, '1', '2', '3', '4', '5', '6', '7', '8'}, 9, 8},
        {"reference shorter than wanted", {0x00, 0x00, 0x00}, 4, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.block, c.wanted).size(), c.produced) << c.name;
    }
}

TEST(LzssReader, ContinuesAReferenceAcrossReads) {
    const Bytes block = synth::lzss_encode(text("abcabcabcabcabcabcabcabcXYZ"));
    LzssReader reader(block);
    Bytes pieces;
    // The sizes add up to the 27 bytes of the text. The 5-byte read stops at byte 8, inside the
    // repeated part, and the empty read after it must return 0 without losing the place.
    for (std::size_t size : {1, 2, 5, 0, 19}) {
        Bytes piece(size);
        ASSERT_EQ(reader.read(piece), size);
        pieces.insert(pieces.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(pieces, text("abcabcabcabcabcabcabcabcXYZ"));
}

TEST(LzssEncoder, RoundTripsThroughTheReader) {
    Bytes repeated_noise = noise(4096, 7);
    repeated_noise.insert(repeated_noise.end(), repeated_noise.begin(), repeated_noise.end());
    Bytes runs;
    // Run lengths go from 1 to 23, on both sides of the 3 to 18 bytes one reference can copy. The
    // runs total 35935 bytes, so the 4096-slot ring wraps several times.
    for (int i = 0; i < 3000; ++i) {
        runs.insert(runs.end(), static_cast<std::size_t>(i % 23 + 1),
                    static_cast<std::uint8_t>(i % 7));
    }
    struct Case {
        const char* name;
        Bytes input;
    };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"one byte", {0x20}},
        {"two bytes", {1, 2}},
        {"leading spaces", text("     spaces before, and    after  ")},
        {"period two", text(std::string(300, 'x') + "ABABABABABABABABABABABABAB")},
        {"noise", noise(10000, 1)},
        {"noise repeated a whole ring later", repeated_noise},
        {"runs of every length", runs},
        {"flat frame", Bytes(64000, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(synth::lzss_encode(c.input), c.input.size()), c.input) << c.name;
    }
}

TEST(LzssEncoder, FindsMatchesInTheFillAndInItsOwnOutput) {
    struct Case {
        const char* name;
        Bytes input;
        // For 127 bytes of 'z' the bound is 16: one flag byte, one literal and seven two-byte
        // references, which together use up the eight flag bits.
        std::size_t max_block;
    };
    const std::vector<Case> cases = {
        // One flag byte and one reference into the untouched spaces.
        {"spaces from the fill", Bytes(18, ' '), 3},
        // One literal, then references that overlap their own output.
        {"one byte run", Bytes(1 + 18 * 7, 'z'), 1 + 1 + 7 * 2},
        // Only matches exactly one ring back exist.
        {"repeat at ring distance",
         [] {
             Bytes b = noise(4096, 3);
             b.insert(b.end(), b.begin(), b.end());
             return b;
         }(),
         4096 + 512 + 4096 / 18 * 2 + 2 + 32},
    };
    for (const Case& c : cases) {
        const Bytes block = synth::lzss_encode(c.input);
        EXPECT_LE(block.size(), c.max_block) << c.name;
        EXPECT_EQ(decode(block, c.input.size()), c.input) << c.name;
    }
}

} // namespace
} // namespace korvalen
