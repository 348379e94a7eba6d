/*
 * Renders a made-up level from fixed cameras and compares each frame, byte for byte as an encoded
 * PNG, with the picture stored under its name. The fixture builds one scene from generated
 * geometry and textures, and each test picks a camera and options and hands the result to
 * expect_golden. That function either rewrites the stored picture or compares against it,
 * depending on the environment. Since whole files are compared, a change in the PNG encoding fails
 * these tests just as a changed pixel does.
 */
#include "render/png_writer.hpp"
#include "render/render_scene.hpp"
#include "render/scene_frame.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using namespace render_test;

// Golden world frames from fixed cameras, kept as PNG files a person can open. After an
// intended change of the picture, run the tests with KORVALEN_UPDATE_GOLDEN=1 to rewrite them
// and look at the difference before committing. A mismatch leaves the new frame in the build
// folder under golden-actual/.
const fs::path golden_folder = fs::path(KORVALEN_SOURCE_DIR) / "tests/render/golden";

bool updating() {
    const char* value = std::getenv("KORVALEN_UPDATE_GOLDEN");
    return value != nullptr && std::string(value) == "1";
}

// A file that cannot be opened yields an empty vector, which expect_golden then sees as a
// mismatch.
std::vector<std::uint8_t> read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// An ASSERT here leaves this function but not the calling test. The frame's ok flag is checked
// first, so a failed render can never overwrite a golden picture in update mode.
void expect_golden(const std::string& name, int width, int height, const SceneFrame& frame) {
    ASSERT_TRUE(frame.ok) << name;
    const std::vector<std::uint8_t> png = encode_png(width, height, frame.pixels);
    const fs::path path = golden_folder / (name + ".png");
    if (updating()) {
        write_file(path, png);
        return;
    }
    ASSERT_TRUE(fs::exists(path)) << path << " is missing; run with KORVALEN_UPDATE_GOLDEN=1";
    if (read_file(path) != png) {
        const fs::path actual = fs::path(KORVALEN_BINARY_DIR) / "golden-actual" / (name + ".png");
        write_file(actual, png);
        ADD_FAILURE() << name << " differs from its golden frame; the new frame is " << actual;
    }
}

class GoldenFrames : public ::testing::Test {
protected:
    GoldenFrames() : scene_(showroom_level(), animated_materials(), floor_textures()) {}

    // Static because it runs while scene_ is still being constructed.
    static WallMaterialSet animated_materials() {
        WallMaterialSet set;
        set.textures = wall_textures();
        for (int i = 0; i < 20; ++i) {
            const auto sizes = wall_overlay_sizes();
            set.overlays.push_back(pattern_texture(sizes[static_cast<std::size_t>(i)].width,
                                                   sizes[static_cast<std::size_t>(i)].height,
                                                   100 + i * 9));
        }
        // The overlays must be in the set before this call. The fixed second argument keeps the
        // picture the same on each run.
        apply_wall_animation(set, 37);
        return set;
    }

    Scene scene_;
};

TEST_F(GoldenFrames, FlatWallsWithoutFloorTextures) {
    // These values are matched by position, so they depend on the order of the members in
    // SceneOptions.
    const SceneOptions flat{false, false, false, false, true, 0.0};
    expect_golden("hall_flat", 160, 75,
                  scene_.render(camera_at(1500, 1600, 10), 160, 75, flat, nullptr));
}

TEST_F(GoldenFrames, TexturedWallsFloorAndCeiling) {
    expect_golden("hall_textured", 160, 75,
                  scene_.render(camera_at(2000, 2200, -20), 160, 75, {}, nullptr));
}

TEST_F(GoldenFrames, HalfOpenDoorIntoTheSideRoom) {
    // Set before rendering, on the one connection state the showroom has. GoogleTest builds a new
    // fixture for each test, so the other frames keep their door at 0.
    scene_.level().connection_states[0] = 0x100 | 30;
    expect_golden("door_half_open", 160, 75,
                  scene_.render(camera_at(3300, 2100, 5), 160, 75, {}, nullptr));
}

TEST_F(GoldenFrames, WideCrouchedViewThroughTheFisheye) {
    SceneOptions options;
    options.fisheye = true;
    // Deliberately smaller than the frame's width of 240, so the two widths cannot be confused
    // unnoticed.
    options.reference_width = 160;
    expect_golden("wide_fisheye", 240, 75,
                  scene_.render(camera_at(1300, 1300, 40, 100, 70), 240, 75, options, nullptr));
}

} // namespace
} // namespace korvalen
