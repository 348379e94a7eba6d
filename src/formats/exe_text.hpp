#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace korvalen {

// Texts of the one supported build of KORVALEN.EXE, kept byte for byte (code page 437;
// 0x0D breaks a line, 0x0A is ignored by the renderers).

// `length` non-zero bytes at `offset`, followed by a 0 byte.
struct FixedTextRecord {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

inline constexpr std::uintmax_t exe_text_min_size = 146'352;

inline constexpr std::array<FixedTextRecord, 2> intro_text_records{
    {{145'670, 350}, {146'024, 316}}};

inline constexpr std::array<FixedTextRecord, 4> shuttle_text_records{
    {{142'892, 178}, {143'071, 197}, {143'269, 197}, {143'467, 214}}};

// Question, first answer, second answer (the last three bytes of the first), pages 1 to 7.
inline constexpr std::array<FixedTextRecord, 10> communication_text_records{{{138'756, 34},
                                                                             {138'791, 7},
                                                                             {138'795, 3},
                                                                             {138'829, 241},
                                                                             {139'071, 726},
                                                                             {139'798, 496},
                                                                             {140'295, 656},
                                                                             {140'952, 681},
                                                                             {141'634, 819},
                                                                             {142'454, 250}}};

inline constexpr std::array<std::uint32_t, 6> boarding_text_offsets{142'705, 142'744, 142'748,
                                                                    142'752, 142'786, 142'843};
inline constexpr std::size_t boarding_text_limit = 127;

// One count byte, then the lines back to back, each ended by a 0 byte.
inline constexpr std::uint32_t game_over_table_offset = 138'134;
inline constexpr std::size_t game_over_line_count = 8;
inline constexpr std::size_t game_over_line_limit = 100;

// The records checked at start-up: intro pages 1 and 2, then shuttle texts 1 to 4.
inline constexpr std::array<FixedTextRecord, 6> exe_text_blocks{
    intro_text_records[0],   intro_text_records[1],   shuttle_text_records[0],
    shuttle_text_records[1], shuttle_text_records[2], shuttle_text_records[3]};

struct IntroTexts {
    std::array<std::string, 2> pages;
};

struct CommunicationTexts {
    std::string question;
    std::string first_answer;
    std::string second_answer;
    std::array<std::string, 7> pages;
};

using ShuttleTexts = std::array<std::string, 4>;
using BoardingTexts = std::array<std::string, 6>;
using GameOverTexts = std::array<std::string, game_over_line_count>;

// KORVALEN.EXE beside the data folder: trailing separators removed, last component dropped.
std::filesystem::path korvalen_exe_path(const std::filesystem::path& data_folder);

// Records: nullopt when the record does not match (short stream, missing or misplaced 0).
std::optional<std::string> read_fixed_text(std::istream& in, std::uint64_t offset,
                                           std::size_t length);
// Up to the first 0 byte, which is not stored; more than `limit` bytes before it fail.
std::optional<std::string> read_terminated_text(std::istream& in, std::uint64_t offset,
                                                std::size_t limit);

// Whole tables, in table order. Each fails with one runtime error naming its table:
// "Missing or unsupported original introduction text in KORVALEN.EXE",
// "Missing or unsupported shuttle text in KORVALEN.EXE",
// "Missing or unsupported communication text in KORVALEN.EXE",
// "Missing boarding text in KORVALEN.EXE";
// the game-over table by cause: "Unsupported original game-over text table",
// "Invalid game-over text", "Missing original game-over text".
IntroTexts read_intro_texts(std::istream& in);
ShuttleTexts read_shuttle_texts(std::istream& in);
CommunicationTexts read_communication_texts(std::istream& in);
BoardingTexts read_boarding_texts(std::istream& in);
GameOverTexts read_game_over_texts(std::istream& in);

// The same from the file at `exe_path`; a file that cannot be opened fails like a short one.
IntroTexts load_intro_texts(const std::filesystem::path& exe_path);
ShuttleTexts load_shuttle_texts(const std::filesystem::path& exe_path);
CommunicationTexts load_communication_texts(const std::filesystem::path& exe_path);
BoardingTexts load_boarding_texts(const std::filesystem::path& exe_path);
GameOverTexts load_game_over_texts(const std::filesystem::path& exe_path);

// Start-up check of the six blocks. Throws "KORVALEN.EXE is too small for the original
// introduction text" (also for a missing file) or "KORVALEN.EXE lacks compatible original
// introduction or shuttle text".
void check_exe_text_blocks(std::istream& in);
void check_exe_text_blocks(const std::filesystem::path& exe_path);

} // namespace korvalen
