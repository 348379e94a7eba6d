/*
 * Builds a small sprite bank byte by byte and checks that it parses, that damaged banks fail with
 * the right message, and that palettes are expanded and applied. two_image_bank is the shared
 * starting point: the failure cases that copy it change one byte or append one, so their indices
 * depend on its layout. The error helpers turn a thrown runtime_error into its text and a success
 * into "(accepted)", which matches none of the expected messages.
 */
#include "formats/file_bytes.hpp"
#include "formats/palette.hpp"
#include "formats/spr.hpp"
#include "support/temp_dir.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvalen {
namespace {

void put16(Bytes& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(Bytes& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Two images: 2x1 anchored (1, 0) and 1x1 anchored (7, 9).
Bytes two_image_bank() {
    // Offsets count from the table at byte 4, not from the start of the file. Two 4-byte entries
    // put the first record at offset 8, which is byte 12. Its 8-byte header and two pixels put the
    // second at offset 18, which is byte 22, and the bank ends after 31 bytes. Changing a size
    // here moves the bytes that the failure cases patch.
    Bytes out;
    put16(out, 0xBEEF); // not interpreted
    put16(out, 2);
    put32(out, 8);
    put32(out, 8 + 10);
    put16(out, 2), put16(out, 1), put16(out, 1), put16(out, 0);
    out.push_back(0), out.push_back(5);
    put16(out, 1), put16(out, 1), put16(out, 7), put16(out, 9);
    out.push_back(3);
    return out;
}

std::string parse_error(const Bytes& bytes) {
    try {
        parse_spr(bytes);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(accepted)";
}

TEST(Spr, ParsesImagesInOrderWithAnchors) {
    const SprBank bank = parse_spr(two_image_bank());
    ASSERT_EQ(bank.images.size(), 2u);
    EXPECT_EQ(bank.images[0].width, 2);
    EXPECT_EQ(bank.images[0].anchor_x, 1);
    EXPECT_EQ(bank.images[0].pixels, (std::vector<std::uint8_t>{0, 5}));
    EXPECT_EQ(bank.images[1].anchor_x, 7);
    EXPECT_EQ(bank.images[1].anchor_y, 9);
    EXPECT_EQ(bank.images[1].pixels, (std::vector<std::uint8_t>{3}));
}

TEST(Spr, BrokenBanksFailWithTheirMessage) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    Bytes trailing = two_image_bank();
    // The last record runs to the end of the file, so the extra byte leaves the 1x1 image with two
    // pixel bytes and its width times height no longer fits.
    trailing.push_back(0);
    Bytes zero_count = two_image_bank();
    zero_count[2] = 0;
    // A count of 65535 would need 262140 table bytes, far more than this 10-byte input has.
    Bytes huge_count = {0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
    Bytes bad_first = two_image_bank();
    // The first offset must equal the size of the table, which is 8 for two entries.
    bad_first[4] = 12;
    Bytes past_end = two_image_bank();
    past_end[8] = 200;
    Bytes short_record = two_image_bank();
    short_record[8] = 9; // image 0 gets one byte, short of its 8-byte header
    Bytes backwards = two_image_bank();
    backwards[8] = 7; // image 0 would end inside the offset table
    Bytes zero_width = two_image_bank();
    zero_width[12] = 0;
    const std::vector<Case> cases = {
        {"empty", {}, "Truncated SPR integer"},
        {"three bytes", {1, 2, 3}, "Truncated SPR integer"},
        {"count zero", zero_count, "Invalid SPR count"},
        {"count beyond file", huge_count, "Invalid SPR count"},
        {"first offset", bad_first, "Invalid first SPR offset"},
        {"offset past end", past_end, "SPR offset outside file"},
        {"record shorter than its header", short_record, "Invalid SPR record bounds"},
        {"entry smaller than its predecessor", backwards, "Invalid SPR record bounds"},
        {"zero width", zero_width, "Invalid SPR dimensions"},
        {"one trailing byte", trailing, "Invalid SPR dimensions"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_error(c.bytes), c.message) << c.name;
    }
}

TEST(Spr, MakeSpritesUsesEveryPaletteEntryAndKeepsIndices) {
    Palette palette;
    palette.colors[0] = {1, 2, 3};
    palette.colors[5] = {250, 251, 252};
    const std::vector<Sprite> sprites = make_sprites(parse_spr(two_image_bank()), palette);
    ASSERT_EQ(sprites.size(), 2u);
    // Index 0 gets its palette colour like index 5 and is not left out as transparent. The indices
    // are kept beside the colours.
    EXPECT_EQ(sprites[0].colors, (std::vector<Rgb>{{1, 2, 3}, {250, 251, 252}}));
    EXPECT_EQ(sprites[0].indices, (std::vector<std::uint8_t>{0, 5}));
    EXPECT_EQ(sprites[1].anchor_y, 9);
}

using testing_support::TempDir;

void write_file(const std::filesystem::path& path, const Bytes& bytes) {
    // The unnamed stream closes at the end of this statement, so the file is complete when a test
    // loads it. Binary mode keeps a byte of value 10 from being expanded on Windows.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

std::string load_error(const std::function<void()>& load) {
    try {
        load();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(accepted)";
}

TEST(Palette, ExpandsSixBitComponentsExactly) {
    Bytes source(palette6_size, 0);
    // Components scale by 255 / 63, rounded to the nearest: 1 gives 4, 32 gives 130 and 63 gives
    // 255.
    source[0] = 1, source[1] = 32, source[2] = 63;
    const Palette palette = expand_palette6(source, "bad");
    EXPECT_EQ(palette.colors[0], (Rgb{4, 130, 255}));
    EXPECT_EQ(palette.colors[1], (Rgb{0, 0, 0}));
    // 64 is the first value that does not fit in six bits. It sits in the last component to show
    // that the check reaches the end of the table.
    source[767] = 64;
    EXPECT_EQ(load_error([&] { expand_palette6(source, "bad"); }), "bad");
}

TEST(Palette, FileSizeAndComponentErrorsNameThePath) {
    TempDir dir;
    const auto short_pal = dir.path() / "SHORT.PAL";
    const auto long_pal = dir.path() / "LONG.PAL";
    const auto bad_pal = dir.path() / "BAD.PAL";
    write_file(short_pal, Bytes(767, 0));
    write_file(long_pal, Bytes(769, 0));
    Bytes bad(768, 0);
    bad[100] = 64;
    write_file(bad_pal, bad);
    const std::string size_tail = "; expected 768 bytes";
    EXPECT_EQ(load_error([&] { load_pal(short_pal); }),
              "Unsupported size for " + short_pal.string() + size_tail);
    EXPECT_EQ(load_error([&] { load_pal(long_pal); }),
              "Unsupported size for " + long_pal.string() + size_tail);
    EXPECT_EQ(load_error([&] { load_pal(bad_pal); }),
              "Invalid 6-bit palette component in " + bad_pal.string());
    EXPECT_EQ(load_error([&] { load_pal(dir.path() / "NONE.PAL"); }),
              "Cannot open " + (dir.path() / "NONE.PAL").string());
}

TEST(Spr, LoadRejectsMissingAndTinyFiles) {
    TempDir dir;
    const auto tiny = dir.path() / "TINY.SPR";
    // load_spr refuses three bytes with its own message, which names the path; parse_spr reports a
    // truncated integer for an input of that length.
    write_file(tiny, Bytes{0, 0, 1});
    EXPECT_EQ(load_error([&] { load_spr(tiny); }),
              "Cannot read SPR or invalid size: " + tiny.string());
    EXPECT_EQ(load_error([&] { load_spr(dir.path() / "NONE.SPR"); }),
              "Cannot read SPR or invalid size: " + (dir.path() / "NONE.SPR").string());
    const auto good = dir.path() / "GOOD.SPR";
    write_file(good, two_image_bank());
    EXPECT_EQ(load_spr(good).images.size(), 2u);
}

} // namespace
} // namespace korvalen
