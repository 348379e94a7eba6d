#include "formats/exe_text.hpp"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

void read_every_table(const std::string& bytes) {
    std::istringstream in(bytes);
    const auto attempt = [&](auto read) {
        try {
            read(in);
        } catch (const std::runtime_error&) {
        }
    };
    attempt([](std::istream& s) { korvalen::read_intro_texts(s); });
    attempt([](std::istream& s) { korvalen::read_shuttle_texts(s); });
    attempt([](std::istream& s) { korvalen::read_communication_texts(s); });
    attempt([](std::istream& s) { korvalen::read_boarding_texts(s); });
    attempt([](std::istream& s) { korvalen::read_game_over_texts(s); });
    attempt([](std::istream& s) { korvalen::check_exe_text_blocks(s); });
}

} // namespace

// The input is the text region of an image: it goes behind zeros up to the first table, so
// that mutations land on the tables. Short inputs are also tried as whole files.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (size < korvalen::game_over_table_offset) {
        read_every_table(input);
    }
    read_every_table(std::string(korvalen::game_over_table_offset, '\0') + input);
    return 0;
}
