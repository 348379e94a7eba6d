/*
 * Reads groups of texts from known offsets in KORVALEN.EXE and rejects a file whose bytes do not
 * have the expected shape. Fixed records must have an exact length and a closing 0 byte, while
 * boarding and game-over texts run up to their 0 byte within a limit. The stream readers do the
 * work and throw the message of their group; the load functions open the file and forward to them.
 * check_exe_text_blocks applies the fixed-record test to a list of blocks without keeping any
 * text.
 */
#include "formats/exe_text.hpp"

#include "formats/file_bytes.hpp"

#include <algorithm>
#include <fstream>
#include <istream>
#include <limits>
#include <stdexcept>
#include <utility>

namespace korvalen {
namespace {

constexpr const char* intro_message =
    "Missing or unsupported original introduction text in KORVALEN.EXE";
constexpr const char* shuttle_message = "Missing or unsupported shuttle text in KORVALEN.EXE";
constexpr const char* communication_message =
    "Missing or unsupported communication text in KORVALEN.EXE";
constexpr const char* boarding_message = "Missing boarding text in KORVALEN.EXE";
constexpr const char* too_small_message =
    "KORVALEN.EXE is too small for the original introduction text";
constexpr const char* incompatible_message =
    "KORVALEN.EXE lacks compatible original introduction or shuttle text";

// Clears flags left by an earlier read, since a failed stream would refuse to seek. The position
// is left at the end, so callers must seek before reading.
std::optional<std::uint64_t> stream_size(std::istream& in) {
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    if (!in || end < 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(end);
}

// Success does not prove that a byte exists at `offset`: a file stream can accept a position past
// its end, so the reads that follow check for the end themselves.
bool seek_to(std::istream& in, std::uint64_t offset) {
    // A larger value would not survive the cast to the signed stream offset.
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<std::streamoff>::max())) {
        return false;
    }
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    return static_cast<bool>(in);
}

std::string read_fixed_or_throw(std::istream& in, const FixedTextRecord& record,
                                const char* message) {
    std::optional<std::string> text = read_fixed_text(in, record.offset, record.length);
    if (!text) {
        throw std::runtime_error(message);
    }
    // `*text` is not a plain local name, so without the move the string would be copied.
    return std::move(*text);
}

enum class LineEnd { Complete, TooLong, Truncated };

// Shared by the boarding records and the game-over lines: a 0 byte ends the text, a further
// byte once `limit` are held is too long, and the end of the stream before the 0 truncates.
LineEnd read_until_zero(std::istream& in, std::size_t limit, std::string& out) {
    // Reads from the buffer directly, so hitting the end sets no flags on the stream and is
    // reported only by the return value. `out` should start empty, because its current size counts
    // towards `limit`.
    std::streambuf* buffer = in.rdbuf();
    for (;;) {
        // Kept as int so that a 0xFF byte, returned as 255, stays distinct from the end marker.
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            return LineEnd::Truncated;
        }
        if (c == 0) {
            return LineEnd::Complete;
        }
        // Tested after the 0 check, so a text of exactly `limit` bytes is accepted: with limit 3,
        // "abc" and its 0 pass, while a fourth text byte fails.
        if (out.size() >= limit) {
            return LineEnd::TooLong;
        }
        out.push_back(static_cast<char>(c));
    }
}

// `Texts` is deduced from the reader passed in, so one helper serves every group.
template <typename Texts>
Texts load_from_file(const std::filesystem::path& exe_path, Texts (*read)(std::istream&)) {
    // An unopened stream fails at the first seek, with the table's own message.
    std::ifstream file = open_binary_file(exe_path);
    return read(file);
}

} // namespace

// The executable is looked for beside the data folder, not in it: "games/data/" gives
// "games/KORVALEN.EXE".
std::filesystem::path korvalen_exe_path(const std::filesystem::path& data_folder) {
    std::filesystem::path::string_type text = data_folder.native();
    const auto is_separator = [](std::filesystem::path::value_type c) {
        return c == '/' || c == std::filesystem::path::preferred_separator;
    };
    // With a trailing separator, parent_path would return the folder itself instead of its parent.
    // Stopping at one character keeps a bare root intact.
    while (text.size() > 1 && is_separator(text.back())) {
        text.pop_back();
    }
    return std::filesystem::path(text).parent_path() / "KORVALEN.EXE";
}

std::optional<std::string> read_fixed_text(std::istream& in, std::uint64_t offset,
                                           std::size_t length) {
    const std::optional<std::uint64_t> size = stream_size(in);
    // The record and its 0 byte must lie inside the stream before anything is allocated.
    if (!size || offset >= *size || length >= *size - offset) {
        return std::nullopt;
    }
    if (!seek_to(in, offset)) {
        return std::nullopt;
    }
    // One byte longer than the text, so that the closing 0 is read and checked along with it.
    std::string text(length + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.gcount() != static_cast<std::streamsize>(text.size()) || text.back() != '\0') {
        return std::nullopt;
    }
    text.pop_back();
    // An earlier 0 means the text is shorter than the record claims, so the whole record is
    // refused.
    if (std::find(text.begin(), text.end(), '\0') != text.end()) {
        return std::nullopt;
    }
    return text;
}

// For texts whose length is not known beforehand. `limit` does not count the 0 byte, and an
// overlong text is refused, not cut.
std::optional<std::string> read_terminated_text(std::istream& in, std::uint64_t offset,
                                                std::size_t limit) {
    if (!seek_to(in, offset)) {
        return std::nullopt;
    }
    std::string text;
    if (read_until_zero(in, limit, text) != LineEnd::Complete) {
        return std::nullopt;
    }
    return text;
}

IntroTexts read_intro_texts(std::istream& in) {
    IntroTexts texts;
    for (std::size_t i = 0; i < texts.pages.size(); ++i) {
        // Each record is sought by its own offset, so nothing depends on where the previous read
        // stopped. The first bad record throws and no partial result is returned.
        texts.pages[i] = read_fixed_or_throw(in, intro_text_records[i], intro_message);
    }
    return texts;
}

ShuttleTexts read_shuttle_texts(std::istream& in) {
    ShuttleTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i] = read_fixed_or_throw(in, shuttle_text_records[i], shuttle_message);
    }
    return texts;
}

CommunicationTexts read_communication_texts(std::istream& in) {
    // The order of the table is fixed: the question, the two answers, then the pages from index 3
    // on.
    const auto& records = communication_text_records;
    CommunicationTexts texts;
    texts.question = read_fixed_or_throw(in, records[0], communication_message);
    texts.first_answer = read_fixed_or_throw(in, records[1], communication_message);
    texts.second_answer = read_fixed_or_throw(in, records[2], communication_message);
    for (std::size_t i = 0; i < texts.pages.size(); ++i) {
        texts.pages[i] = read_fixed_or_throw(in, records[3 + i], communication_message);
    }
    return texts;
}

BoardingTexts read_boarding_texts(std::istream& in) {
    BoardingTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Missing, cut-off and overlong texts all come back as nullopt and share one message.
        std::optional<std::string> text =
            read_terminated_text(in, boarding_text_offsets[i], boarding_text_limit);
        if (!text) {
            throw std::runtime_error(boarding_message);
        }
        texts[i] = std::move(*text);
    }
    return texts;
}

GameOverTexts read_game_over_texts(std::istream& in) {
    // The table opens with a byte holding its line count, which serves as the check that this is
    // the right place. The seek must come first, and an end of stream here cannot match the count.
    if (!seek_to(in, game_over_table_offset) ||
        in.rdbuf()->sbumpc() != static_cast<int>(game_over_line_count)) {
        throw std::runtime_error("Unsupported original game-over text table");
    }
    GameOverTexts lines;
    // The lines lie back to back, so each read starts just after the previous line's 0 byte.
    // Nothing may move the stream inside this loop.
    for (std::string& line : lines) {
        switch (read_until_zero(in, game_over_line_limit, line)) {
        case LineEnd::Complete:
            break;
        case LineEnd::TooLong:
            throw std::runtime_error("Invalid game-over text");
        case LineEnd::Truncated:
            throw std::runtime_error("Missing original game-over text");
        }
    }
    return lines;
}

IntroTexts load_intro_texts(const std::filesystem::path& exe_path) {
    return load_from_file(exe_path, &read_intro_texts);
}

ShuttleTexts load_shuttle_texts(const std::filesystem::path& exe_path) {
    return load_from_file(exe_path, &read_shuttle_texts);
}

CommunicationTexts load_communication_texts(const std::filesystem::path& exe_path) {
    return load_from_file(exe_path, &read_communication_texts);
}

BoardingTexts load_boarding_texts(const std::filesystem::path& exe_path) {
    return load_from_file(exe_path, &read_boarding_texts);
}

GameOverTexts load_game_over_texts(const std::filesystem::path& exe_path) {
    return load_from_file(exe_path, &read_game_over_texts);
}

// Tests only the shape of each block, a run of the given length without zeros and then a 0; the
// wording is not compared.
void check_exe_text_blocks(std::istream& in) {
    const std::optional<std::uint64_t> size = stream_size(in);
    // The size is tested first so that a short file gets its own message instead of the general
    // one.
    if (!size || *size < exe_text_min_size) {
        throw std::runtime_error(too_small_message);
    }
    for (const FixedTextRecord& block : exe_text_blocks) {
        if (!read_fixed_text(in, block.offset, block.length)) {
            throw std::runtime_error(incompatible_message);
        }
    }
}

// A file that cannot be opened has no measurable size, so it is reported as too small.
void check_exe_text_blocks(const std::filesystem::path& exe_path) {
    std::ifstream file = open_binary_file(exe_path);
    check_exe_text_blocks(file);
}

} // namespace korvalen
