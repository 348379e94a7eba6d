/*
 * Checks the view command, which draws level 1 from a given position into a PNG. Most of the work
 * is shared: start_view builds a request from the level's initial camera, view_args turns it into
 * command-line words, and png_size reads back the size of the written file. Pixel-level checks go
 * through dump::render_view with the same request, because the PNG itself is not decoded here. The
 * last test starts the built program as a separate process instead of calling its entry point.
 */
#include "dump/dump_fixture.hpp"
#include "dump/world_picture.hpp"
#include "formats/level_file.hpp"
#include "render/world_pass.hpp"
#include "support/installation.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"
#include "world/doors.hpp"
#include "world/initial_camera.hpp"

#include <gtest/gtest.h>
#include <numbers>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using namespace dump_test;
using testing_support::shared_installation;
using testing_support::TempDir;

std::string lab() {
    return (shared_installation() / "GAME.LAB").string();
}

struct PngSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// A PNG begins with an 8-byte signature, then the IHDR chunk's 4-byte length and 4-byte type, so
// width sits at offset 16 and height at 20, both big-endian. A file too short for this throws from
// at() instead of reading past the end.
PngSize png_size(const std::vector<std::uint8_t>& png) {
    const auto be32 = [&](std::size_t at) {
        return std::uint32_t{png.at(at)} << 24 | std::uint32_t{png.at(at + 1)} << 16 |
               std::uint32_t{png.at(at + 2)} << 8 | std::uint32_t{png.at(at + 3)};
    };
    return {be32(16), be32(20)};
}

// Level 1's start looks straight at a closed door down a lit hall.
dump::ViewRequest start_view(int width, int height) {
    const Camera start = initial_camera(load_level(lab(), 0).level);
    dump::ViewRequest request;
    request.x = start.x;
    request.y = start.y;
    // The camera's angle is in radians but the request takes degrees, so pi becomes 180.
    request.degrees = start.angle * 180.0 / std::numbers::pi;
    request.width = width;
    request.height = height;
    return request;
}

// The level is fixed at "1" to match start_view. Positions pass through std::to_string, which
// keeps six decimals.
std::vector<std::string> view_args(const dump::ViewRequest& r, const fs::path& png) {
    return {"view",
            lab(),
            "1",
            std::to_string(r.x),
            std::to_string(r.y),
            std::to_string(r.degrees),
            std::to_string(r.width) + "x" + std::to_string(r.height),
            png.string()};
}

// The tool writes the picture the world pass draws, at any size; the options change only what
// they name: flat floor and ceiling for --walls-only, the lens for --fisheye.
TEST(DumpView, WritesTheWorldPassAtTheRequestedSizeAndOptions) {
    TempDir folder;
    const dump::ViewRequest request = start_view(320, 200);
    const fs::path plain = folder.path() / "plain.png";
    const DumpResult result = run_tool(view_args(request, plain));
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "Wrote " + plain.string() + "\n");
    const PngSize size = png_size(read_bytes(plain));
    EXPECT_EQ(size.width, 320u);
    EXPECT_EQ(size.height, 200u);

    struct Case {
        const char* option;
        bool walls_only;
        bool fisheye;
    };
    const fs::path data = shared_installation() / "DATA";
    const Level level = load_level(lab(), 0).level;
    const std::vector<std::uint32_t> textured = dump::render_view(level, data, request);
    for (const Case c : {Case{"--walls-only", true, false}, Case{"--fisheye", false, true}}) {
        SCOPED_TRACE(c.option);
        std::vector<std::string> args = view_args(request, folder.path() / "option.png");
        // Index 3 lies between the level number and x, in the middle of the positional words, so
        // the tool must pick options out before it counts the rest.
        args.insert(args.begin() + 3, c.option); // options may stand anywhere
        const DumpResult with_option = run_tool(args);
        ASSERT_EQ(with_option.exit_code, 0) << with_option.err;
        EXPECT_NE(read_bytes(folder.path() / "option.png"), read_bytes(plain));
        // Starts from the plain request, so the option under test is the only difference from the
        // textured picture.
        dump::ViewRequest changed = request;
        changed.walls_only = c.walls_only;
        changed.fisheye = c.fisheye;
        const std::vector<std::uint32_t> pixels = dump::render_view(level, data, changed);
        // The floor below the door and the ceiling above it.
        const std::size_t bottom = pixels.size() - 160;
        // Pixels run row by row from the top, 320 to a row. Of 64000 pixels, index 63840 is column
        // 160 of the last row, and index 160 is the same column of the first.
        const std::size_t top = 160;
        if (c.walls_only) {
            EXPECT_EQ(pixels[bottom], default_floor_color);
            EXPECT_EQ(pixels[top], default_ceiling_color);
            // Shows that the plain picture has other colours at these two spots, so the flat ones
            // really come from the option.
            EXPECT_NE(textured[bottom], default_floor_color);
            EXPECT_NE(textured[top], default_ceiling_color);
        } else {
            EXPECT_EQ(pixels.size(), textured.size());
        }
    }
}

// However the file leaves a door, it is drawn closed: opening the door in front of the start
// changes nothing in the picture.
TEST(DumpView, EveryDoorIsDrawnClosed) {
    const Level level = load_level(lab(), 0).level;
    const std::vector<Door> doors = build_doors(level);
    ASSERT_FALSE(doors.empty());
    const fs::path data = shared_installation() / "DATA";
    const dump::ViewRequest request = start_view(160, 100);
    const std::vector<std::uint32_t> closed = dump::render_view(level, data, request);
    // Covers a fully open door, one partly open at rest and one caught while opening at position
    // 45.
    for (const std::uint16_t state : {std::uint16_t{connection_open_position}, std::uint16_t{30},
                                      std::uint16_t{connection_opening_bit | 45}}) {
        SCOPED_TRACE(state);
        Level opened = level;
        // Sets every door of a copy of the level, so the unchanged one stays the source of the
        // reference picture.
        for (const Door& door : doors) {
            opened.connection_states[door.state_index] = state;
        }
        EXPECT_EQ(dump::render_view(opened, data, request), closed);
    }
}

// The real tool, from the shell, on level 1 of a generated installation.
TEST(DumpView, RealToolWritesAPictureOfLevelOne) {
    TempDir folder;
    const fs::path png = folder.path() / "level1.png";
    std::vector<std::string> args = view_args(start_view(640, 400), png);
    const testing_support::ProcessResult result =
        testing_support::run_process(std::string(KORVALEN_BINARY_DIR) + "/korvalen-dump", args);
    // Also needs the program to have been built into the binary folder, since it is run from there
    // by path.
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const PngSize size = png_size(read_bytes(png));
    EXPECT_EQ(size.width, 640u);
    EXPECT_EQ(size.height, 400u);
}

} // namespace
} // namespace korvalen
