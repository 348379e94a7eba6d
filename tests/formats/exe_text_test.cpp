/*
 * Checks the readers that pull fixed tables of text out of KORVALEN.EXE. A synth writer builds a
 * complete image, which the tests read back as it is or after overwriting bytes at absolute file
 * offsets. The two low-level readers report failure as an empty optional, while the table readers
 * throw with a message of their own, which failure_of captures. The last test covers the writer
 * itself, which must refuse texts that would not fit the image.
 */
#include "formats/exe_text.hpp"
#include "support/temp_dir.hpp"
#include "synth/exe_writer.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvalen {
namespace {

using Image = std::vector<std::uint8_t>;

// Copies the whole range, zeros included, so the stream holds the image byte for byte and no file
// is needed.
std::istringstream stream_of(const Image& bytes) {
    return std::istringstream(std::string(bytes.begin(), bytes.end()));
}

std::istringstream stream_of(const std::string& bytes) {
    return std::istringstream(bytes);
}

// Overwrites bytes in place and never grows the image. There is no bounds check, so offset +
// bytes.size() must not exceed the image size.
void put(Image& image, std::size_t offset, const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        image[offset + i] = static_cast<std::uint8_t>(bytes[i]);
    }
}

// Catches std::runtime_error alone. The writer's std::invalid_argument is a logic error and passes
// through, so a fault in building an image is not taken for a reader's failure.
template <typename Read>
std::string failure_of(Read read) {
    try {
        read();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(no failure)";
}

TEST(ExeText, WrittenTablesReadBackInTableOrder) {
    const synth::ExeTexts texts = synth::default_exe_texts();
    // One stream serves all the readers in turn. The tables are not read in file order: the
    // introduction lies beyond offset 145,000 and the question near 138,790, so each reader has to
    // find its own position.
    std::istringstream in = stream_of(synth::write_korvalen_exe(texts));

    const IntroTexts intro = read_intro_texts(in);
    for (std::size_t i = 0; i < 2; ++i) {
        // Fixed-length records come back with their padding, so the expected text is padded to the
        // record length first. The zero-terminated boarding and game-over texts further down are
        // compared as they are.
        EXPECT_EQ(intro.pages[i],
                  synth::padded_fixed_text(texts.intro_pages[i], intro_text_records[i].length));
    }
    const ShuttleTexts shuttle = read_shuttle_texts(in);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shuttle[i],
                  synth::padded_fixed_text(texts.shuttle_texts[i], shuttle_text_records[i].length));
    }
    const CommunicationTexts comm = read_communication_texts(in);
    EXPECT_EQ(comm.question, synth::padded_fixed_text(texts.question, 34));
    // The writer takes a single answer text, but the reader returns two: the full "OK, YES" and
    // its ending "YES".
    EXPECT_EQ(comm.first_answer, "OK, YES");
    EXPECT_EQ(comm.second_answer, "YES");
    for (std::size_t i = 0; i < 7; ++i) {
        // The question and the two answers take the first three records, so page i is record 3 +
        // i.
        EXPECT_EQ(comm.pages[i],
                  synth::padded_fixed_text(texts.communication_pages[i],
                                           communication_text_records[3 + i].length));
    }
    EXPECT_EQ(read_boarding_texts(in), texts.boarding_texts);
    EXPECT_EQ(read_game_over_texts(in), texts.game_over_lines);
    EXPECT_NO_THROW(check_exe_text_blocks(in));
}

// Covers the overloads that take a path. The program file is placed next to DATA, not inside it,
// and has to be found from the DATA path alone.
TEST(ExeText, LoadersFindTheFileBesideTheDataFolder) {
    testing_support::TempDir dir;
    std::filesystem::create_directory(dir.path() / "DATA");
    synth::write_korvalen_exe_file(dir.path() / "KORVALEN.EXE");
    const std::filesystem::path exe = korvalen_exe_path(dir.path() / "DATA");
    // Stops here if the path is wrong, since the loads below would then fail for the same cause.
    ASSERT_EQ(exe, dir.path() / "KORVALEN.EXE");

    const synth::ExeTexts texts = synth::default_exe_texts();
    EXPECT_EQ(load_intro_texts(exe).pages[1], synth::padded_fixed_text(texts.intro_pages[1], 316));
    EXPECT_EQ(load_shuttle_texts(exe)[3], synth::padded_fixed_text(texts.shuttle_texts[3], 214));
    EXPECT_EQ(load_communication_texts(exe).second_answer, "YES");
    EXPECT_EQ(load_boarding_texts(exe), texts.boarding_texts);
    EXPECT_EQ(load_game_over_texts(exe), texts.game_over_lines);
    EXPECT_NO_THROW(check_exe_text_blocks(exe));
}

// The parent of "X/DATA/" in std::filesystem is "X/DATA", so a trailing separator left in place
// would put the result inside the data folder. A bare "DATA" has no parent and gives a relative
// file name. The folders in the table need not exist.
TEST(ExeText, ExePathDropsTrailingSeparatorsAndTheLastComponent) {
    const struct {
        std::string data_folder;
        std::string expected;
    } cases[] = {
        {"/games/korvalen/DATA", "/games/korvalen/KORVALEN.EXE"},
        {"/games/korvalen/DATA/", "/games/korvalen/KORVALEN.EXE"},
        {"/games/korvalen/DATA//", "/games/korvalen/KORVALEN.EXE"},
        {"DATA", "KORVALEN.EXE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(korvalen_exe_path(c.data_folder), std::filesystem::path(c.expected))
            << c.data_folder;
    }
}

TEST(ExeText, FixedRecordNeedsItsBytesNonZeroAndAZeroRightAfter) {
    // In the first case the record is bytes 2 to 4 and byte 5 must be zero. Strings with zeros
    // carry an explicit length, or they would be cut at the first one. A length of SIZE_MAX must
    // fail quietly: adding 1 for the terminator wraps to 0, and a buffer of that size cannot be
    // allocated.
    const struct {
        const char* name;
        std::string bytes;
        std::uint64_t offset;
        std::size_t length;
        // An empty string is a successful read of an empty record, and std::nullopt is a failure;
        // the two must not be mixed up.
        std::optional<std::string> expected;
    } cases[] = {
        {"whole record", std::string("..ABC\0.", 7), 2, 3, "ABC"},
        {"empty record", std::string("..\0", 3), 2, 0, ""},
        {"terminator not zero", "..ABCD", 2, 3, std::nullopt},
        {"zero inside", std::string("..A\0C\0", 6), 2, 3, std::nullopt},
        {"stream ends before terminator", "..ABC", 2, 3, std::nullopt},
        {"stream ends inside record", "..AB", 2, 3, std::nullopt},
        {"offset at end", "..", 2, 0, std::nullopt},
        {"offset beyond end", "..", 9, 1, std::nullopt},
        {"length beyond any stream", std::string("..ABC\0", 6), 2, SIZE_MAX, std::nullopt},
    };
    for (const auto& c : cases) {
        std::istringstream in = stream_of(c.bytes);
        EXPECT_EQ(read_fixed_text(in, c.offset, c.length), c.expected) << c.name;
    }
}

TEST(ExeText, TerminatedRecordTakesAtMostItsLimitBeforeTheZero) {
    // The longest text allowed. The limit counts text bytes without the zero, so 127 bytes and a
    // zero pass, while with 128 the zero comes too late.
    const std::string at_limit(127, 'x');
    const struct {
        const char* name;
        std::string bytes;
        std::uint64_t offset;
        std::optional<std::string> expected;
    } cases[] = {
        {"127 bytes and zero", "." + at_limit + std::string(1, '\0'), 1, at_limit},
        {"128 bytes and zero", "." + at_limit + "x" + std::string(1, '\0'), 1, std::nullopt},
        {"empty", std::string(".\0", 2), 1, ""},
        {"stops at first zero", std::string(".AB\0CD\0", 7), 1, "AB"},
        {"stream ends first", ".AB", 1, std::nullopt},
        {"offset beyond end", ".", 5, std::nullopt},
    };
    for (const auto& c : cases) {
        std::istringstream in = stream_of(c.bytes);
        EXPECT_EQ(read_terminated_text(in, c.offset, boarding_text_limit), c.expected) << c.name;
    }
}

// Each table fails whole, with its own message, when one of its records is broken.
TEST(ExeText, BrokenRecordFailsItsTable) {
    // The wrappers drop the return values, so readers with different result types fit the same
    // std::function in the table.
    const auto intro = [](std::istream& in) { read_intro_texts(in); };
    const auto shuttle = [](std::istream& in) { read_shuttle_texts(in); };
    const auto comm = [](std::istream& in) { read_communication_texts(in); };
    const auto boarding = [](std::istream& in) { read_boarding_texts(in); };
    const std::string intro_message =
        "Missing or unsupported original introduction text in KORVALEN.EXE";
    const std::string shuttle_message = "Missing or unsupported shuttle text in KORVALEN.EXE";
    const std::string comm_message = "Missing or unsupported communication text in KORVALEN.EXE";
    const std::string boarding_message = "Missing boarding text in KORVALEN.EXE";
    // Offsets count from the start of the file. Most terminator cases replace the zero after a
    // record: shuttle text 4 has 214 bytes, 143,467 to 143,680, and its zero is at 143,681. "OK,
    // YES" fills the 7 bytes between the zeros at 138,790 and 138,798; a zero at 138,792 spoils
    // the first answer but leaves "YES" intact, and the table must fail all the same. The 128
    // bytes for boarding text 6 run on into shuttle text 1, which does no harm because only the
    // boarding table is read.
    const struct {
        const char* name;
        std::size_t offset;
        std::string bytes;
        std::function<void(std::istream&)> read;
        std::string message;
    } cases[] = {
        {"intro page 2 not terminated", 146'340, "x", intro, intro_message},
        {"intro page 1 with a zero", 145'700, std::string(1, '\0'), intro, intro_message},
        {"shuttle text 4 not terminated", 143'681, "x", shuttle, shuttle_message},
        {"question not terminated", 138'790, "x", comm, comm_message},
        {"answers not terminated", 138'798, "x", comm, comm_message},
        {"zero inside the first answer only", 138'792, std::string(1, '\0'), comm, comm_message},
        {"page 7 not terminated", 142'704, "x", comm, comm_message},
        {"boarding text 6 runs past its limit", 142'843, std::string(128, 'x'), boarding,
         boarding_message},
    };
    for (const auto& c : cases) {
        // A fresh image for each case keeps the damage of one from reaching the next.
        Image image = synth::write_korvalen_exe();
        put(image, c.offset, c.bytes);
        std::istringstream in = stream_of(image);
        EXPECT_EQ(failure_of([&] { c.read(in); }), c.message) << c.name;
    }
}

TEST(ExeText, MissingFileFailsEveryTableLikeAShortOne) {
    testing_support::TempDir dir;
    // This path is never written. The loaders give no separate error for a file that cannot be
    // opened, so the caller sees the same message as for a file that is too short.
    const std::filesystem::path exe = dir.path() / "KORVALEN.EXE";
    const struct {
        std::function<void()> load;
        std::string message;
    } cases[] = {
        {[&] { load_intro_texts(exe); },
         "Missing or unsupported original introduction text in KORVALEN.EXE"},
        {[&] { load_shuttle_texts(exe); }, "Missing or unsupported shuttle text in KORVALEN.EXE"},
        {[&] { load_communication_texts(exe); },
         "Missing or unsupported communication text in KORVALEN.EXE"},
        {[&] { load_boarding_texts(exe); }, "Missing boarding text in KORVALEN.EXE"},
        {[&] { load_game_over_texts(exe); }, "Unsupported original game-over text table"},
        {[&] { check_exe_text_blocks(exe); },
         "KORVALEN.EXE is too small for the original introduction text"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failure_of(c.load), c.message);
    }
}

// The game-over table starts with its count byte; lines follow back to back.
Image with_game_over_table(const std::string& table) {
    // Bytes beyond the given table keep their default content, so a one-byte table changes just
    // the count.
    Image image = synth::write_korvalen_exe();
    put(image, game_over_table_offset, table);
    return image;
}

// Builds a full table: the count byte 8, the given line, then "L1" to "L7", each line followed by
// a zero. The zeros are added as std::string(1, '\0') because appending the literal "\0" would add
// nothing.
std::string eight_lines(const std::string& first) {
    std::string table(1, '\x08');
    table += first + std::string(1, '\0');
    for (int i = 1; i < 8; ++i) {
        table += "L" + std::to_string(i) + std::string(1, '\0');
    }
    return table;
}

TEST(ExeText, GameOverLineOfExactlyOneHundredBytesIsKept) {
    const std::string line(100, 'Q');
    std::istringstream in = stream_of(with_game_over_table(eight_lines(line)));
    const GameOverTexts lines = read_game_over_texts(in);
    EXPECT_EQ(lines[0], line);
    // The last line starts after the 100-byte line and its zero, so reading "L7" shows that the
    // position stayed right through the whole table.
    EXPECT_EQ(lines[7], "L7");
}

TEST(ExeText, GameOverTableFailsByCause) {
    // Zero bytes up to the table, with the count as the last byte. Seven complete lines "A"
    // follow, then "AB" with no zero, so the data runs out inside the eighth line.
    Image ends_inside_last_line(game_over_table_offset + 1);
    ends_inside_last_line.back() = 8;
    for (int i = 0; i < 7; ++i) {
        ends_inside_last_line.insert(ends_inside_last_line.end(), {'A', 0});
    }
    ends_inside_last_line.insert(ends_inside_last_line.end(), {'A', 'B'});
    // A missing count byte gives the same message as a wrong count. A line without a zero within
    // its limit and a file that ends too early have separate messages.
    const struct {
        const char* name;
        Image image;
        std::string message;
    } cases[] = {
        {"count 7", with_game_over_table("\x07"), "Unsupported original game-over text table"},
        {"count 9", with_game_over_table("\x09"), "Unsupported original game-over text table"},
        {"file ends before the table", Image(game_over_table_offset, 0),
         "Unsupported original game-over text table"},
        {"line of 101 bytes", with_game_over_table(eight_lines(std::string(101, 'Q'))),
         "Invalid game-over text"},
        {"file ends inside the last line", ends_inside_last_line,
         "Missing original game-over text"},
    };
    for (const auto& c : cases) {
        std::istringstream in = stream_of(c.image);
        EXPECT_EQ(failure_of([&] { read_game_over_texts(in); }), c.message) << c.name;
    }
}

TEST(ExeText, StartUpCheckNeedsSizeThenSixCompatibleBlocks) {
    // The size is checked on its own: the shortened file still holds the zero at 146,340 that ends
    // the last introduction page, yet it must be refused. The six blocks are the two introduction
    // pages and the four shuttle texts.
    Image one_byte_short = synth::write_korvalen_exe();
    one_byte_short.pop_back();
    Image zero_in_shuttle_text = synth::write_korvalen_exe();
    zero_in_shuttle_text[142'900] = 0;
    Image shuttle_text_unterminated = synth::write_korvalen_exe();
    shuttle_text_unterminated[143'070] = 'x';
    Image longer = synth::write_korvalen_exe();
    // The required size is a minimum, so extra bytes at the end are accepted.
    longer.resize(longer.size() + 1000, 0xEE);
    const std::string too_small = "KORVALEN.EXE is too small for the original introduction text";
    const std::string incompatible =
        "KORVALEN.EXE lacks compatible original introduction or shuttle text";
    const struct {
        const char* name;
        Image image;
        std::string message;
    } cases[] = {
        {"146351 bytes although every block reads", one_byte_short, too_small},
        {"zero inside shuttle text 1", zero_in_shuttle_text, incompatible},
        {"shuttle text 1 not followed by zero", shuttle_text_unterminated, incompatible},
        {"longer file", longer, "(no failure)"},
    };
    for (const auto& c : cases) {
        std::istringstream in = stream_of(c.image);
        EXPECT_EQ(failure_of([&] { check_exe_text_blocks(in); }), c.message) << c.name;
    }
}

TEST(ExeWriter, RefusesTextsThatDoNotFitTheImage) {
    // Each change breaks one rule of the image. "YES, SIR" has 8 bytes where 7 fit. In the last
    // case every line is within the 100-byte limit, but together the table takes 1 + 8 * 101 = 809
    // bytes and would run into the question.
    const struct {
        const char* name;
        std::function<void(synth::ExeTexts&)> change;
    } cases[] = {
        {"intro page too long", [](auto& t) { t.intro_pages[0] = std::string(351, 'x'); }},
        {"answer too long", [](auto& t) { t.answer = "YES, SIR"; }},
        {"zero inside a text", [](auto& t) { t.question = std::string("A\0B", 3); }},
        {"boarding text over its room", [](auto& t) { t.boarding_texts[1] = "YES!"; }},
        {"game-over line too long", [](auto& t) { t.game_over_lines[2] = std::string(101, 'x'); }},
        {"game-over lines overrun the question",
         [](auto& t) { t.game_over_lines.fill(std::string(100, 'x')); }},
    };
    for (const auto& c : cases) {
        synth::ExeTexts texts = synth::default_exe_texts();
        c.change(texts);
        // The writer throws std::invalid_argument, which failure_of does not catch, so the type is
        // checked directly.
        EXPECT_THROW(synth::write_korvalen_exe(texts), std::invalid_argument) << c.name;
    }
}

} // namespace
} // namespace korvalen
