/*
 * Checks the DSS sound reader against records and banks that the synth writer builds in memory,
 * with some round trips going through files in a temporary folder. Valid input is compared field
 * by field. Broken input is often a valid image in which a helper damages chosen bytes, and
 * error_of turns the outcome into a string. The exact message matters, because it shows which
 * check stopped the parse. Patched offsets assume a 44-byte record header, and in a bank a 2-byte
 * count plus 3 metadata bytes ahead of each record.
 */
#include "formats/dss.hpp"
#include "support/temp_dir.hpp"
#include "synth/dss_writer.hpp"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using synth::DssBankEntry;
using synth::DssRecord;
using testing_support::TempDir;

// The temporary stream closes at the end of the statement, so the bytes have been written out
// before a caller resizes or loads the file. An empty vector still creates the file, with size 0.
void save_raw(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Stores the value with its lowest byte first: 11 at position 30 gives 11, 0, 0, 0 in bytes 30 to
// 33. Nothing is bounds-checked, so pos + 3 must lie inside the vector.
void put_u32_at(Bytes& bytes, std::size_t pos, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[pos + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Returns the message of a std::runtime_error, or a fixed marker when nothing is thrown. Other
// exception types pass through and fail the test, so a stray std::bad_alloc is not mistaken for a
// proper rejection.
template <typename Parse>
std::string error_of(Parse parse) {
    try {
        parse();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(accepted)";
}

// A valid record that does not loop. It is written as 44 header bytes plus one byte per sample, 54
// bytes with the default count, and the tests that patch offsets rely on this size.
DssRecord beep(std::size_t count = 10) {
    return {"BEEP", 5000, 0, 0, 0, synth::tone_samples(count, 4)};
}

// Samples are unsigned bytes centred on 128, so the result is (byte - 128) / 128: 0 gives -1, 192
// gives 64 / 128 = 0.5 and 255 gives 127 / 128 = 0.9921875. These fractions are exact in a float,
// so plain equality works.
TEST(Dss, SampleBytesBecomeSignedFractions) {
    const DssRecord record{"S", 5000, 0, 0, 0, {0, 64, 127, 128, 129, 192, 255}};
    const DssSound sound = parse_dss_sound(synth::write_dss_record(record));
    EXPECT_EQ(sound.samples,
              (std::vector<float>{-1.0f, -0.5f, -0.0078125f, 0.0f, 0.0078125f, 0.5f, 0.9921875f}));
}

TEST(Dss, SingleSoundRoundTripsThroughAFile) {
    TempDir dir;
    const DssRecord record{"ALARME1", 5000, 1, 3, 9, synth::tone_samples(12, 6)};
    synth::save_dss_sound(dir.path() / "ALARME1.DSS", record);

    const DssSound sound = load_dss_sound(dir.path() / "ALARME1.DSS");
    EXPECT_EQ(sound.name, "ALARME1");
    EXPECT_EQ(sound.sample_rate, 5000);
    EXPECT_TRUE(sound.loop);
    EXPECT_EQ(sound.loop_start, 3u);
    EXPECT_EQ(sound.loop_end, 9u);
    ASSERT_EQ(sound.samples.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        // Converting the float back to a byte compares the samples in the form in which they were
        // stored.
        EXPECT_EQ(synth::dss_sample_byte(sound.samples[i]), record.samples[i]);
    }
}

TEST(Dss, NameLosesOnlyTrailingSpacesAndNuls) {
    using namespace std::string_literals;
    struct Case {
        std::string stored; // padded with spaces to 24 bytes
        std::string name;
    };
    // Literals with inner NULs need the s suffix, or they would end at the first NUL. The last
    // name fills all 24 bytes, so the reader cannot count on a terminator, and the inner and
    // leading spaces must survive.
    const Case cases[] = {
        {"ABCD", "ABCD"},
        {"", ""},
        {"A B\0\0\0 \0 \0"s, "A B"},
        {"\0\0\0\0"s, ""},
        {"  LEAD", "  LEAD"},
        {"TWENTY-FOUR-CHARACTERS!!", "TWENTY-FOUR-CHARACTERS!!"},
    };
    for (const Case& c : cases) {
        std::string stored = c.stored;
        stored.resize(24, ' ');
        Bytes bytes = synth::write_dss_record(beep());
        // The name field follows the 4 signature bytes. Patching it directly puts the chosen mix
        // of spaces and NULs in the record, whatever padding the writer uses.
        std::memcpy(bytes.data() + 4, stored.data(), 24);
        EXPECT_EQ(parse_dss_sound(bytes).name, c.name);
    }
}

TEST(Dss, LoopBoundsMatterOnlyForLoopingSounds) {
    struct Case {
        std::uint16_t flag;
        std::uint32_t start;
        std::uint32_t end;
        bool accepted;
    };
    // With 10 samples, a looping sound needs start < end <= 10, so 9..10 passes while 5..5 and
    // 0..11 fail. With flag 0 even an end of 0xFFFFFFFF is accepted. Flag 0x100 has a zero low
    // byte and must be accepted as well.
    const Case cases[] = {
        {0, 9, 2, true},     {0, 0, 0xFFFFFFFF, true}, {1, 0, 10, true}, {1, 9, 10, true},
        {0x100, 2, 3, true}, {1, 5, 5, false},         {1, 6, 5, false}, {1, 0, 11, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flag << " " << c.start << ".." << c.end);
        DssRecord record = beep(10);
        record.loop_flag = c.flag;
        record.loop_start = c.start;
        record.loop_end = c.end;
        const std::string error =
            error_of([&] { parse_dss_sound(synth::write_dss_record(record)); });
        EXPECT_EQ(error, c.accepted ? "(accepted)" : "Invalid DSS loop bounds");
    }
}

TEST(Dss, RecordsAreReadAtAnyPosition) {
    Bytes bytes{1, 2, 3};
    const Bytes record = synth::write_dss_record(beep(5));
    bytes.insert(bytes.end(), record.begin(), record.end());
    // The size covers the record alone, 44 + 5 = 49, and leaves out the 3 bytes in front of it.
    EXPECT_EQ(record_size(bytes, 3), 49u);
    EXPECT_EQ(parse_dss_record(bytes, 3).samples.size(), 5u);
}

// One broken input: a function that builds the bytes, the position where parsing starts and the
// message expected.
struct RecordCase {
    const char* name;
    std::function<Bytes()> bytes;
    std::size_t pos;
    const char* message;
};

// Applies one change to a fresh 54-byte record, so the rest of it stays valid and the message can
// be traced to that change.
Bytes record_with(const std::function<void(Bytes&)>& change) {
    Bytes bytes = synth::write_dss_record(beep(10));
    change(bytes);
    return bytes;
}

TEST(Dss, BrokenRecordsAreRejected) {
    // The 43 zero bytes also lack a signature, so the length has to be checked first. The case
    // without samples has a count that agrees with the file, yet zero is still refused. For the
    // huge count, 0xFFFFFFFF + 44 wraps to 43 in 32 bits, which would seem to fit in 54 bytes. The
    // rate bytes 0x11, 0x2B make 11025.
    const RecordCase cases[] = {
        {"header one byte short", [] { return Bytes(43, 0); }, 0, "Truncated DSS header"},
        {"position past the end", [] { return synth::write_dss_record(beep()); }, 60,
         "Truncated DSS header"},
        {"no samples",
         [] { return record_with([](Bytes& b) { b.resize(44), put_u32_at(b, 30, 0); }); }, 0,
         "Invalid DSS sample length"},
        {"count beyond the file",
         [] { return record_with([](Bytes& b) { put_u32_at(b, 30, 11); }); }, 0,
         "Invalid DSS sample length"},
        {"huge count", [] { return record_with([](Bytes& b) { put_u32_at(b, 30, 0xFFFFFFFF); }); },
         0, "Invalid DSS sample length"},
        {"signature", [] { return record_with([](Bytes& b) { b[3] = '2'; }); }, 0,
         "Unsupported DSS signature"},
        {"lower-case signature", [] { return record_with([](Bytes& b) { b[0] = 'd'; }); }, 0,
         "Unsupported DSS signature"},
        {"rate", [] { return record_with([](Bytes& b) { b[28] = 0x11, b[29] = 0x2B; }); }, 0,
         "Unvalidated DSS sample rate (expected 5000)"},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = c.bytes();
        EXPECT_EQ(error_of([&] { parse_dss_record(bytes, c.pos); }), c.message);
    }
}

// parse_dss_sound insists that the record ends the data, while parse_dss_record ignores what
// follows, as it must when more bank entries come after a record.
TEST(Dss, SingleSoundFileMustEndWithItsRecord) {
    Bytes bytes = synth::write_dss_record(beep());
    bytes.push_back(128);
    EXPECT_EQ(error_of([&] { parse_dss_sound(bytes); }), "Trailing DSS data");
    EXPECT_EQ(parse_dss_record(bytes, 0).samples.size(), 10u);
}

TEST(DssBank, RoundTripsThirtyEffectsWithTheirMetadata) {
    TempDir dir;
    std::vector<DssBankEntry> entries = synth::sample_effect_bank();
    // Unusual metadata that must load unchanged: flag 255 is accepted although flag 1 is refused
    // below, and volume 64 is the neighbour of the refused 65.
    entries[3].flag = 255;
    entries[3].reserved = 200;
    entries[4].volume = 64;
    synth::save_dss_bank(dir.path() / "BANK.DSS", entries);

    const std::vector<BankSound> bank = load_dss_bank(dir.path() / "BANK.DSS");
    ASSERT_EQ(bank.size(), 30u);
    for (std::size_t i = 0; i < bank.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bank[i].volume, entries[i].volume);
        EXPECT_EQ(bank[i].flag, entries[i].flag);
        EXPECT_EQ(bank[i].reserved, entries[i].reserved);
        EXPECT_EQ(bank[i].sound.name, entries[i].record.name);
        EXPECT_EQ(bank[i].sound.loop, entries[i].record.loop_flag != 0);
        ASSERT_EQ(bank[i].sound.samples.size(), entries[i].record.samples.size());
        EXPECT_EQ(synth::dss_sample_byte(bank[i].sound.samples.back()),
                  entries[i].record.samples.back());
    }
}

Bytes bank_of(std::vector<DssBankEntry> entries, const std::function<void(Bytes&)>& change) {
    Bytes bytes = synth::write_dss_bank(entries);
    change(bytes);
    return bytes;
}

// Gives a bank of 166 bytes: 2 for the count, 3 + 44 + 50 for the first entry and 3 + 44 + 20 for
// the second. The different lengths make the second entry's position depend on the first record's
// size.
std::vector<DssBankEntry> two_entries() {
    std::vector<DssBankEntry> entries(2);
    entries[0].record = beep(50);
    entries[1].record = beep(20);
    return entries;
}

TEST(DssBank, BrokenBanksAreRejected) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    // This is 99, the volume byte of the second entry. Its flag and reserved bytes follow, and its
    // record starts at second + 3.
    const std::size_t second = 2 + 3 + 44 + 50; // position of the second entry
    // Three entries need at least 2 + 3 * 47 = 143 bytes before any sample, so 140 bytes cannot
    // hold them. Both cut banks, of 102 and 103 bytes, are long enough for a count of 2 and so
    // fail later: with no record byte left the field message appears, with one byte left the
    // header message.
    const Case cases[] = {
        {"empty", {}, "Truncated DSS field"},
        {"one byte", {1}, "Truncated DSS field"},
        {"count 0", bank_of(two_entries(), [](Bytes& b) { b[0] = 0, b[1] = 0; }),
         "Invalid DSS bank count"},
        {"count 3 in 140 bytes",
         [] {
             // Parentheses make 140 zero bytes; braces would make a vector of the two values 140
             // and 0.
             Bytes b(140, 0);
             b[0] = 3;
             return b;
         }(),
         "Invalid DSS bank count"},
        {"count 65535 in 10 bytes", {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}, "Invalid DSS bank count"},
        {"volume 65", bank_of(two_entries(), [&](Bytes& b) { b[second] = 65; }),
         "Unsupported DSS bank metadata"},
        {"flag 1", bank_of(two_entries(), [](Bytes& b) { b[3] = 1; }),
         "Unsupported DSS bank metadata"},
        {"second entry only metadata",
         bank_of(two_entries(), [&](Bytes& b) { b.resize(second + 3); }), "Truncated DSS field"},
        {"second entry header cut", bank_of(two_entries(), [&](Bytes& b) { b.resize(second + 4); }),
         "Truncated DSS header"},
        {"second record signature", bank_of(two_entries(), [&](Bytes& b) { b[second + 3] = 'X'; }),
         "Unsupported DSS signature"},
        {"one byte after the last entry", bank_of(two_entries(), [](Bytes& b) { b.push_back(0); }),
         "DSS bank count/length mismatch"},
        {"count 1 with two entries", bank_of(two_entries(), [](Bytes& b) { b[0] = 1; }),
         "DSS bank count/length mismatch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(error_of([&] { parse_dss_bank(c.bytes); }), c.message);
    }
}

TEST(DssFile, UnreadableOrOversizedFilesNameThePath) {
    TempDir dir;
    const fs::path missing = dir.path() / "MISSING.DSS";
    const fs::path huge = dir.path() / "HUGE.DSS";
    // The file has to exist before resize_file can extend it.
    save_raw(huge, {});
    fs::resize_file(huge, max_dss_file_size + 1); // sparse: nothing is written

    const std::string cannot = "Cannot read DSS or unsupported size: ";
    EXPECT_EQ(error_of([&] { load_dss_sound(missing); }), cannot + missing.string());
    EXPECT_EQ(error_of([&] { load_dss_bank(missing); }), cannot + missing.string());
    EXPECT_EQ(error_of([&] { load_dss_bank(huge); }), cannot + huge.string());
}

// An empty file is readable, so read_dss_file succeeds and the parsers report the error. A sound
// first needs its header, while a bank first needs its count field, hence the two messages.
TEST(DssFile, EmptyFilesFailAsTruncated) {
    TempDir dir;
    const fs::path empty = dir.path() / "EMPTY.DSS";
    save_raw(empty, {});
    EXPECT_EQ(read_dss_file(empty).size(), 0u);
    EXPECT_EQ(error_of([&] { load_dss_sound(empty); }), "Truncated DSS header");
    EXPECT_EQ(error_of([&] { load_dss_bank(empty); }), "Truncated DSS field");
}

} // namespace
} // namespace korvalen
