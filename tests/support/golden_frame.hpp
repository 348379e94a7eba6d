#pragma once

// Golden frames kept as a hash of the pixels read back from a renderer. After an intended change
// of the picture, run with KORVALEN_UPDATE_GOLDEN=1: the hash is rewritten and the frame saved
// beside it as a PNG to look at before committing; a frame that differs is saved under
// golden-actual/ in the build folder.

#include "platform/renderer.hpp"
#include "render/png_writer.hpp"
#include "support/fnv1a.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace korvalen::testing_support {

inline bool updating_golden() {
    const char* value = std::getenv("KORVALEN_UPDATE_GOLDEN");
    return value != nullptr && std::string(value) == "1";
}

inline std::string frame_hash(const platform::RgbaImage& image) {
    const std::uint64_t hash = fnv1a(image.pixels);
    char text[64];
    std::snprintf(text, sizeof text, "%dx%d %016llx", image.width, image.height,
                  static_cast<unsigned long long>(hash));
    return text;
}

// Compares `image` with `folder`/`name`.hash.
inline void expect_golden_frame(const std::filesystem::path& folder, const std::string& name,
                                const platform::RgbaImage& image) {
    namespace fs = std::filesystem;
    const std::string hash = frame_hash(image);
    const fs::path path = folder / (name + ".hash");
    if (updating_golden()) {
        fs::create_directories(folder);
        std::ofstream(path) << hash << '\n';
        write_png(folder / (name + ".png"), image.width, image.height, image.pixels);
        return;
    }
    ASSERT_TRUE(fs::exists(path)) << path << " is missing; run with KORVALEN_UPDATE_GOLDEN=1";
    std::string stored;
    std::getline(std::ifstream(path) >> std::ws, stored);
    if (stored != hash) {
        const fs::path actual = fs::path(KORVALEN_BINARY_DIR) / "golden-actual" / (name + ".png");
        fs::create_directories(actual.parent_path());
        write_png(actual, image.width, image.height, image.pixels);
        ADD_FAILURE() << name << " differs from its golden frame (" << hash << "); see " << actual;
    }
}

} // namespace korvalen::testing_support
