#pragma once

// Golden world frames kept as PNG files a person can open, under tests/render/golden/. After an
// intended change of a picture, run the tests with KORVALEN_UPDATE_GOLDEN=1 to rewrite them and
// look at the difference before committing. A mismatch leaves the new frame in the build
// folder under golden-actual/.

#include "render/png_writer.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace korvalen::render_test {

inline bool updating_golden() {
    const char* value = std::getenv("KORVALEN_UPDATE_GOLDEN");
    return value != nullptr && std::string(value) == "1";
}

inline void expect_golden_png(const std::string& name, int width, int height,
                              const std::vector<std::uint32_t>& pixels) {
    namespace fs = std::filesystem;
    const std::vector<std::uint8_t> png = encode_png(width, height, pixels);
    const fs::path path = fs::path(KORVALEN_SOURCE_DIR) / "tests/render/golden" / (name + ".png");
    const auto write = [&](const fs::path& to) {
        fs::create_directories(to.parent_path());
        std::ofstream(to, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
    };
    if (updating_golden()) {
        write(path);
        return;
    }
    ASSERT_TRUE(fs::exists(path)) << path << " is missing; run with KORVALEN_UPDATE_GOLDEN=1";
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> stored{std::istreambuf_iterator<char>(file),
                                           std::istreambuf_iterator<char>()};
    if (stored != png) {
        const fs::path actual = fs::path(KORVALEN_BINARY_DIR) / "golden-actual" / (name + ".png");
        write(actual);
        ADD_FAILURE() << name << " differs from its golden frame; the new frame is " << actual;
    }
}

} // namespace korvalen::render_test
