#pragma once

#include "formats/exe_text.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace korvalen::synth {

// Every text table that the engine reads out of KORVALEN.EXE. Fixed records shorter than
// their length are padded with spaces; the second communication answer is not stored, it is
// the last three bytes of the first.
struct ExeTexts {
    std::array<std::string, 2> intro_pages;
    std::array<std::string, 4> shuttle_texts;
    std::string question;
    std::string answer; // 7 bytes at most
    std::array<std::string, 7> communication_pages;
    std::array<std::string, 6> boarding_texts;
    std::array<std::string, 8> game_over_lines;
};

// Our own short English texts.
ExeTexts default_exe_texts();

// Pads a fixed record's text with spaces to exactly `length` bytes, as the image stores it.
std::string padded_fixed_text(const std::string& text, std::size_t length);

// An image of exe_text_min_size bytes (zeros elsewhere) with every table at its offset.
// Throws std::invalid_argument when a text holds a 0 byte or does not fit its room.
std::vector<std::uint8_t> write_korvalen_exe(const ExeTexts& texts = default_exe_texts());
void write_korvalen_exe_file(const std::filesystem::path& path,
                             const ExeTexts& texts = default_exe_texts());

// The region from game_over_table_offset to the end of valid images; the fuzz target puts
// these bytes back at that offset behind zeros.
std::vector<std::vector<std::uint8_t>> exe_text_fuzz_seeds();

} // namespace korvalen::synth
