/*
 * Tests the ANM and VGA decoders on files built in memory by the synth writers, and on files saved
 * to disk. Small helpers make a valid palette and recognisable frames, and anm_start gives a file
 * whose first frame is one flat value, to which each case appends its own records. Correct files
 * are compared with the frames that went in, or with frames worked out by hand. Broken ones go
 * through error_of, which turns the exception into text so that whole tables of messages can be
 * compared. The declared frame count must match the number of records appended, except where the
 * mismatch is what is being tested.
 */
#include "formats/anm.hpp"
#include "formats/file_bytes.hpp"
#include "support/temp_dir.hpp"
#include "synth/anm_writer.hpp"
#include "synth/lzss_encoder.hpp"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvalen {
namespace {

using synth::AnmRun;

// Components stay within 0 to 63, the range the decoder accepts. Colour 100, for example, is (36,
// 25, 27). Colour 0 is (0, 0, 63), not black.
Bytes palette6() {
    Bytes p(768);
    for (std::size_t i = 0; i < 256; ++i) {
        p[i * 3] = static_cast<std::uint8_t>(i % 64);
        p[i * 3 + 1] = static_cast<std::uint8_t>(i / 4);
        p[i * 3 + 2] = static_cast<std::uint8_t>(63 - i % 64);
    }
    return p;
}

Bytes flat(std::uint8_t value) {
    return Bytes(anm_frame_size, value);
}

// Tiles of 16 by 10 pixels, 20 to a row, each with its own number. Pixel (40, 25) gets 2 + 2 * 20
// = 42. The numbers run up to 399 and wrap in a byte, so the last tile holds 399 - 256 = 143.
Bytes pattern() {
    Bytes frame(anm_frame_size);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        frame[i] = static_cast<std::uint8_t>((i % 320) / 16 + (i / 320) / 10 * 20);
    }
    return frame;
}

// Takes the frame by value, so the caller's copy is unchanged. The box is 12 by 12 and is not
// clipped: x may be at most 308 and y at most 188.
Bytes with_box(Bytes frame, int x, int y, std::uint8_t value) {
    for (int row = y; row < y + 12; ++row) {
        std::fill_n(frame.begin() + row * 320 + x, 12, value);
    }
    return frame;
}

// A delta record has a table of fixed length, so the unused entries are filled with zero runs,
// which neither skip nor change anything.
std::vector<AnmRun> table(std::vector<AnmRun> runs) {
    runs.resize(anm_delta_entries);
    return runs;
}

// Frame 0 all `value`, followed by whatever records the case appends.
Bytes anm_start(std::uint16_t count, std::uint8_t value = 1) {
    Bytes out = synth::anm_header(palette6(), count);
    synth::append_anm_record(out, {}, synth::lzss_encode(flat(value)));
    return out;
}

// Returns the message of the exception, or "(accepted)" when nothing was thrown, which equals none
// of the expected messages. Exceptions not derived from std::runtime_error pass through and fail
// the test.
template <typename Decode, typename Input>
std::string error_of(Decode decode, const Input& input) {
    try {
        decode(input);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(accepted)";
}

void expect_same(const AnmAnimation& a, const AnmAnimation& b) {
    EXPECT_EQ(a.palette, b.palette);
    EXPECT_EQ(a.frames, b.frames);
}

TEST(Anm, RoundTripsWrittenAnimations) {
    Bytes scattered = pattern();
    for (std::size_t i = 0; i < scattered.size(); i += 97) {
        // Flipping the top bit always alters the byte, so every one of the 660 positions is a real
        // change.
        scattered[i] ^= 0x80; // over 600 separate runs, more than one table holds
    }
    // Both edge bytes get 250, which differs from the 143 at the end of the pattern and the 0 at
    // its start, so the very last and very first byte each form a change.
    Bytes last_byte = pattern();
    last_byte.back() = 250;
    Bytes first_byte = pattern();
    first_byte.front() = 250;
    std::vector<Bytes> moving;
    // The last box starts at (245, 147), so all ten fit inside the picture.
    for (int step = 0; step < 10; ++step) {
        moving.push_back(with_box(pattern(), 20 + step * 25, 30 + step * 13, 200));
    }
    struct Case {
        const char* name;
        std::vector<Bytes> frames;
    };
    // Held frames include equal neighbours as well as a return to an earlier picture, where the
    // box has to be removed again.
    const std::vector<Case> cases = {
        {"single picture", {pattern()}},
        {"moving box", moving},
        {"held frames", {pattern(), pattern(), with_box(pattern(), 0, 0, 9), pattern(), pattern()}},
        {"many scattered changes", {pattern(), scattered, pattern()}},
        {"image edges", {pattern(), last_byte, first_byte}},
    };
    for (const Case& c : cases) {
        const AnmAnimation animation = decode_anm(synth::write_anm(palette6(), c.frames));
        EXPECT_EQ(animation.frames, c.frames) << c.name;
    }
}

TEST(Anm, ConvertsThePaletteAndForcesIndexZeroToBlack) {
    Bytes palette = palette6();
    const std::vector<std::uint8_t> triples = {63, 63, 63, 1, 32, 63, 0, 0, 0};
    std::copy(triples.begin(), triples.end(), palette.begin());
    std::fill_n(palette.end() - 3, 3, std::uint8_t{0});
    // Byte 765 is the red component of colour 255, so that entry becomes pure red after the three
    // bytes were cleared.
    palette[765] = 63;
    const AnmAnimation picture = decode_vga(synth::write_vga(palette, pattern()));
    // Colour 0 was written as full white and must still come out as opaque black.
    EXPECT_EQ(picture.palette[0], 0x000000FFu);
    // The stored triple is (1, 32, 63), and 63 must reach 0xFF. Multiplying by four alone would
    // give 0x80 for 32 and 0xFC for 63.
    EXPECT_EQ(picture.palette[1], 0x0482FFFFu);
    EXPECT_EQ(picture.palette[2], 0x000000FFu);
    EXPECT_EQ(picture.palette[255], 0xFF0000FFu);
}

TEST(Anm, AppliesDeltaRunsAlongTheWholeImage) {
    Bytes file = anm_start(2);
    // Runs continue from where the last one ended; a row boundary means nothing to them.
    synth::append_anm_record(file, table({{5, 3}, {10, 2}, {0, 0}, {320, 1}}),
                             synth::lzss_encode(Bytes{'a', 'b', 'c', 'd', 'e', 'f'}));
    Bytes expected = flat(1);
    // Each run is a skip and then a count. Skipping 5 writes 5 to 7, skipping 10 more from 8
    // writes 18 and 19, the zero run does nothing, and skipping 320 from 20 writes 340.
    expected[5] = 'a', expected[6] = 'b', expected[7] = 'c';
    expected[18] = 'd', expected[19] = 'e', expected[340] = 'f';
    const AnmAnimation animation = decode_anm(file);
    ASSERT_EQ(animation.frames.size(), 2u);
    // Frame 0 must be unchanged, so the delta has to be applied to a copy and not to the stored
    // frame.
    EXPECT_EQ(animation.frames[0], flat(1));
    EXPECT_EQ(animation.frames[1], expected);
}

TEST(Anm, AcceptsTheEdgeCasesOfTheFormat) {
    struct Case {
        const char* name;
        Bytes file;
        std::size_t frames;
        Bytes last_frame;
    };
    std::vector<Case> cases;

    // 1000 is the highest count accepted. A record with an empty block repeats the frame before
    // it, so all of them equal the first.
    Bytes longest = anm_start(1000);
    for (int i = 1; i < 1000; ++i) {
        synth::append_anm_record(longest, {}, {});
    }
    cases.push_back({"1000 frames", longest, 1000, flat(1)});

    Bytes to_the_end = anm_start(2);
    // The run ends exactly at 63990 + 10 = 64000, which is still allowed. The block unpacks to far
    // more than the ten bytes the run takes, and the surplus is ignored.
    synth::append_anm_record(to_the_end, table({{63990, 10}}), synth::lzss_encode(flat(4)));
    Bytes tail_changed = flat(1);
    std::fill(tail_changed.end() - 10, tail_changed.end(), std::uint8_t{4});
    cases.push_back({"delta ending at the last byte", to_the_end, 2, tail_changed});

    // The block would be a cut reference if anything were read from it.
    Bytes no_counts = anm_start(2);
    synth::append_anm_record(no_counts, table({{100, 0}, {100, 0}}), Bytes{0x00});
    cases.push_back({"table without counts", no_counts, 2, flat(1)});

    Bytes long_blocks = synth::anm_header(palette6(), 2);
    Bytes padded = synth::lzss_encode(flat(1));
    // Extra bytes still belong to the block because its stored size covers them. They must be
    // passed over, so that the next record is found right behind them.
    padded.insert(padded.end(), {0xFF, 0xFF, 0x00});
    synth::append_anm_record(long_blocks, {}, padded);
    // The flag byte 0xFF marks literals. The run asks for one byte, so only the 3 is used and the
    // 9s are left over.
    synth::append_anm_record(long_blocks, table({{0, 1}}), Bytes{0xFF, 3, 9, 9, 9});
    Bytes one_changed = flat(1);
    one_changed[0] = 3;
    cases.push_back({"blocks longer than needed", long_blocks, 2, one_changed});

    // Frame 0 leaves its bytes in the ring; the next frame's fresh ring still holds spaces.
    Bytes fill_reference = anm_start(2, 7);
    // A zero flag bit announces a reference. The block ends after this one, so it alone must
    // supply all 18 bytes of the run.
    synth::append_anm_record(fill_reference, table({{0, 18}}), Bytes{0x00, 0x00, 0x0F});
    Bytes spaces = flat(7);
    std::fill_n(spaces.begin(), 18, std::uint8_t{0x20});
    cases.push_back({"reference into the fresh fill", fill_reference, 2, spaces});

    for (const Case& c : cases) {
        const AnmAnimation animation = decode_anm(c.file);
        // A wrong frame count ends the test here, before the last frame is looked at.
        ASSERT_EQ(animation.frames.size(), c.frames) << c.name;
        EXPECT_EQ(animation.frames.back(), c.last_frame) << c.name;
    }
}

TEST(Anm, RejectsBrokenFiles) {
    // The helpers take the file by value and return the altered copy, so they can be nested and
    // the good file stays intact for the next case.
    const auto patched = [](Bytes file, std::size_t at, std::uint8_t value) {
        file[at] = value;
        return file;
    };
    const auto cut = [](Bytes file, std::size_t size) {
        file.resize(size);
        return file;
    };
    const auto plus = [](Bytes file, const Bytes& more) {
        file.insert(file.end(), more.begin(), more.end());
        return file;
    };
    const auto delta_file = [](const std::vector<AnmRun>& runs, const Bytes& block) {
        Bytes file = anm_start(2);
        synth::append_anm_record(file, table(runs), block);
        return file;
    };
    const Bytes good = anm_start(1);
    const Bytes header_only = cut(good, anm_header_size);
    // A packed size of zero means "repeat the previous frame", which the first record cannot do.
    Bytes empty_first = synth::anm_header(palette6(), 1);
    synth::append_anm_record(empty_first, {}, {});
    Bytes short_first = synth::anm_header(palette6(), 1);
    // One flag byte and eight literals give eight bytes, far fewer than the 64000 of a first
    // frame.
    synth::append_anm_record(short_first, {}, Bytes{0xFF, 1, 2, 3, 4, 5, 6, 7, 8});
    // The size word {5, 0} is little-endian and promises a 5-byte block, but the data ends while
    // the table is still being read.
    const Bytes cut_table = plus(plus(anm_start(2), {5, 0}), Bytes(799, 0));

    struct Case {
        const char* name;
        Bytes file;
        const char* message;
    };
    // The count sits at offset 4, low byte first, so 0xE9 0x03 is 1001, and the palette follows at
    // offset 6. Both run cases pass 64000: 63999 + 2 is one byte over, and 40000 + 30000 overruns
    // with nothing to write. A position held in 16 bits would wrap that sum to 4464 and miss the
    // error.
    const std::vector<Case> cases = {
        {"short header", cut(good, anm_header_size - 1), "Invalid ANM1 header"},
        {"wrong magic", patched(good, 3, '2'), "Invalid ANM1 header"},
        {"no frames", patched(good, 4, 0), "Invalid ANM frame count"},
        {"1001 frames", patched(patched(good, 4, 0xE9), 5, 0x03), "Invalid ANM frame count"},
        {"palette component 64", patched(good, 6 + 767, 64), "Invalid ANM VGA palette"},
        {"bad palette before bad frames", patched(header_only, 6, 64), "Invalid ANM VGA palette"},
        {"no record", header_only, "Truncated ANM word"},
        {"half a packed size", cut(good, anm_header_size + 1), "Truncated ANM word"},
        {"missing second record", patched(good, 4, 2), "Truncated ANM word"},
        {"block cut", cut(good, good.size() - 1), "Truncated ANM frame"},
        {"delta table cut", cut_table, "Truncated ANM frame"},
        {"empty first frame", empty_first, "Missing initial ANM frame"},
        {"run past the image", delta_file({{63999, 2}}, {0xFF, 1, 2}),
         "ANM delta exceeds framebuffer"},
        {"skips past the image", delta_file({{40000, 0}, {30000, 0}}, {0x00}),
         "ANM delta exceeds framebuffer"},
        {"first frame block too short", short_first, "Truncated ANM LZSS stream"},
        {"delta block too short", delta_file({{0, 100}}, synth::lzss_encode(Bytes(99, 'q'))),
         "Truncated ANM LZSS stream"},
        {"byte after the last record", plus(good, {0}), "Unexpected trailing ANM data"},
        // A repeated frame has no table, so these bytes are not part of any record.
        {"table after an empty record", plus(plus(patched(good, 4, 2), {0, 0}), Bytes(800, 0)),
         "Unexpected trailing ANM data"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_of(decode_anm, c.file), c.message) << c.name;
    }
}

TEST(Vga, DecodesAsTheEquivalentOneFrameAnimation) {
    const Bytes vga = synth::write_vga(palette6(), pattern());
    Bytes anm = synth::anm_header(palette6(), 1);
    // Behind its header a VGA file holds the same record as a one-frame ANM. Its header has no
    // frame count, so the palette starts at offset 4 instead of 6.
    anm.insert(anm.end(), vga.begin() + vga_header_size, vga.end());
    const AnmAnimation picture = decode_vga(vga);
    ASSERT_EQ(picture.frames.size(), 1u);
    EXPECT_EQ(picture.frames[0], pattern());
    expect_same(picture, decode_anm(anm));
}

TEST(Vga, RejectsBrokenFiles) {
    const Bytes good = synth::write_vga(palette6(), pattern());
    Bytes bad_magic = good;
    bad_magic[0] = 'W';
    Bytes bad_palette = good;
    bad_palette[4] = 64;
    Bytes trailing = good;
    trailing.push_back(0);
    Bytes empty_block(good.begin(), good.begin() + vga_header_size);
    // The two zero bytes are a packed size of zero, leaving the only frame without data.
    empty_block.insert(empty_block.end(), {0, 0});
    struct Case {
        const char* name;
        Bytes file;
        const char* message;
    };
    // Apart from the header message, the errors are the ANM ones.
    const std::vector<Case> cases = {
        {"short header", Bytes(good.begin(), good.begin() + vga_header_size - 1),
         "Invalid VGA1 header"},
        {"wrong magic", bad_magic, "Invalid VGA1 header"},
        {"palette only", Bytes(good.begin(), good.begin() + vga_header_size), "Truncated ANM word"},
        {"palette component 64", bad_palette, "Invalid ANM VGA palette"},
        {"empty block", empty_block, "Missing initial ANM frame"},
        {"byte after the block", trailing, "Unexpected trailing ANM data"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_of(decode_vga, c.file), c.message) << c.name;
    }
}

// The stream closes on return, so the data is written out before a loader opens the file.
void write_file(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

TEST(AnmFiles, LoadsFromDisk) {
    testing_support::TempDir dir;
    const Bytes anm = synth::write_anm(palette6(), {pattern(), with_box(pattern(), 5, 5, 3)});
    const Bytes vga = synth::write_vga(palette6(), pattern());
    write_file(dir.path() / "MOVIE.ANM", anm);
    write_file(dir.path() / "PICTURE.VGA", vga);
    // Loading must give the same result as decoding the bytes in memory, which the tests above
    // cover in detail.
    expect_same(load_anm(dir.path() / "MOVIE.ANM"), decode_anm(anm));
    expect_same(load_vga(dir.path() / "PICTURE.VGA"), decode_vga(vga));
}

TEST(AnmFiles, ReportsUnreadableAndOversizedFiles) {
    testing_support::TempDir dir;
    const std::filesystem::path missing = dir.path() / "NONE.ANM";
    // The message names the kind of file the loader expects, not the one its extension suggests:
    // load_vga says VGA even for NONE.ANM.
    EXPECT_EQ(error_of(load_anm, missing), "Cannot open ANM: " + missing.string());
    EXPECT_EQ(error_of(load_vga, missing), "Cannot open VGA: " + missing.string());
    // Far longer than any picture can be: only a bounded prefix is read, with the same verdict.
    Bytes huge = synth::write_vga(palette6(), pattern());
    huge.resize(huge.size() + 200000, 0xAB);
    write_file(dir.path() / "HUGE.VGA", huge);
    EXPECT_EQ(error_of(load_vga, dir.path() / "HUGE.VGA"), "Unexpected trailing ANM data");
}

} // namespace
} // namespace korvalen
