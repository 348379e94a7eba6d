#pragma once

#include <filesystem>
#include <string_view>

namespace korvalen::dump {

inline constexpr int max_picture_side = 8192;

struct PictureSize {
    int width = 0;
    int height = 0;
};

// Each throws std::runtime_error naming the argument and what it must be.
int parse_level_number(std::string_view text);
double parse_finite(std::string_view text, std::string_view what);
PictureSize parse_picture_size(std::string_view text);

// Creates `folder` (and its parents) unless it exists as a folder.
void make_output_folder(const std::filesystem::path& folder);

} // namespace korvalen::dump
