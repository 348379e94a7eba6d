/*
 * Turns command-line text into checked values and makes sure an output folder exists. Text must
 * match as a whole and be in range. Otherwise the functions throw an error that quotes the text,
 * so callers never go on with a half-read value.
 */
#include "dump/arguments.hpp"

#include "formats/level_file.hpp"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <system_error>

namespace korvalen::dump {
namespace {

// The whole text as an int, or nothing: "12abc", "" and "+3" are refused.
bool whole_int(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so comparing with the end is what
    // refuses "12abc". It does accept a minus sign, so callers check the range themselves. The
    // value may have been written even when this returns false.
    return error == std::errc{} && stop == end && !text.empty();
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

} // namespace

int parse_level_number(std::string_view text) {
    int level = 0;
    if (!whole_int(text, level) || level < 1 || level > game_lab_level_count) {
        throw std::runtime_error("The level must be a number from 1 to " +
                                 std::to_string(game_lab_level_count) + ", not " + quoted(text));
    }
    return level;
}

double parse_finite(std::string_view text, std::string_view what) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars also reads "inf" and "nan" as doubles, so the finite check is needed besides the
    // error code.
    if (error != std::errc{} || stop != end || text.empty() || !std::isfinite(value)) {
        throw std::runtime_error(std::string(what) + " must be a finite number, not " +
                                 quoted(text));
    }
    return value;
}

PictureSize parse_picture_size(std::string_view text) {
    const std::size_t cross = text.find('x');
    PictureSize size;
    // The npos test has to come first: npos + 1 wraps to 0, so "640" without an x would be read as
    // both width and height. For "640x480x2" the height part is "480x2", which whole_int refuses.
    if (cross == std::string_view::npos || !whole_int(text.substr(0, cross), size.width) ||
        !whole_int(text.substr(cross + 1), size.height) || size.width < 1 || size.height < 1 ||
        size.width > max_picture_side || size.height > max_picture_side) {
        throw std::runtime_error("The picture size must be WIDTHxHEIGHT, each from 1 to " +
                                 std::to_string(max_picture_side) + ", not " + quoted(text));
    }
    return size;
}

void make_output_folder(const std::filesystem::path& folder) {
    std::error_code error;
    // The error code keeps a missing folder from throwing here, and its value is replaced by the
    // next call.
    if (std::filesystem::is_directory(folder, error)) {
        return;
    }
    std::filesystem::create_directories(folder, error);
    // The return value of create_directories is not used, as false can also mean that the folder
    // was already there. The error code and a second look decide.
    if (error || !std::filesystem::is_directory(folder)) {
        throw std::runtime_error("Cannot create the output folder " + folder.string());
    }
}

} // namespace korvalen::dump
