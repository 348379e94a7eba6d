/*
 * Runs the sprites and anim commands and rebuilds, from the same input files, the PNGs they should
 * have written. Each test loads its file a second time with the library's reader, packs the pixels
 * as RGBA words, encodes them with encode_png and compares the result byte for byte with the
 * tool's output. The listing on stdout is checked against the same loaded data, and counting the
 * folder's entries shows that nothing extra was left there. Temporary folders hold the output and
 * the renamed copies, so the shared installation is only read.
 */
#include "dump/dump_fixture.hpp"
#include "formats/anm.hpp"
#include "formats/palette.hpp"
#include "formats/spr.hpp"
#include "render/png_writer.hpp"
#include "support/installation.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using namespace dump_test;
using testing_support::shared_installation;
using testing_support::TempDir;

// Every image becomes its own PNG, in bank order, coloured by the palette given and with index 0
// see-through; the listing names each file with its size and anchor.
TEST(DumpSprites, EveryImageIsAPngColouredByThePalette) {
    struct Case {
        std::string bank;
        std::string palette;
    };
    // Each bank is paired with a different palette, so a tool that ignored its palette argument
    // would fail.
    const std::vector<Case> cases = {
        {"CASQUE.SPR", "PAL1.PAL"}, {"ADALLE.SPR", "PAL7.PAL"}, {"OBJET3.SPR", "CONCEPT.PAL"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bank);
        TempDir out;
        const DumpResult result = run_tool({"sprites", data_file(c.bank).string(),
                                            data_file(c.palette).string(), out.path().string()});
        ASSERT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(result.err, "");
        const SprBank bank = load_spr(data_file(c.bank));
        const Palette palette = load_pal(data_file(c.palette));
        const std::string stem = fs::path(c.bank).stem().string();
        // Counts every entry of the folder, so both a missing image and a stray file break the
        // equality.
        EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()),
                  static_cast<std::ptrdiff_t>(bank.images.size()));
        EXPECT_EQ(count_of(result.out, ".png: "), bank.images.size());
        for (std::size_t i = 0; i < bank.images.size(); ++i) {
            const SprImage& image = bank.images[i];
            std::vector<std::uint32_t> pixels;
            for (const std::uint8_t index : image.pixels) {
                const Rgb rgb = palette.colors[index];
                // Sprite palettes hold separate r, g and b values, packed here with red in the top
                // byte and alpha in the lowest. Index 0 becomes 0, which has zero alpha, whatever
                // colour the palette gives it.
                pixels.push_back(index == 0
                                     ? 0u
                                     : (std::uint32_t{rgb.r} << 24 | std::uint32_t{rgb.g} << 16 |
                                        std::uint32_t{rgb.b} << 8 | 0xFFu));
            }
            char name[32];
            // Numbers start at 0 and are padded to three digits, so the first image of CASQUE.SPR
            // is CASQUE_000.png.
            std::snprintf(name, sizeof name, "%s_%03zu.png", stem.c_str(), i);
            EXPECT_EQ(read_bytes(out.path() / name), encode_png(image.width, image.height, pixels))
                << name;
            EXPECT_NE(result.out.find(std::string(name) + ": " + std::to_string(image.width) + "x" +
                                      std::to_string(image.height) + ", anchor " +
                                      std::to_string(image.anchor_x) + "," +
                                      std::to_string(image.anchor_y) + "\n"),
                      std::string::npos)
                << name;
        }
    }
}

// Animations give every frame, pictures their one frame; the extension decides which reader
// reads the file, in any case, and a missing output folder is made.
TEST(DumpAnim, EveryFrameIsAPngInTheFilesPalette) {
    struct Case {
        std::string file;
        std::string copy_as; // empty: the installation's own file
        bool picture;
    };
    // The copies change only the letter case of the name. The stem keeps that case, so titre.Anm
    // must give titre_000.png.
    const std::vector<Case> cases = {{"TITRE.ANM", "", false},
                                     {"MORT1.ANM", "", false},
                                     {"A_LEVEL.VGA", "", true},
                                     {"A_LEVEL.VGA", "a_level.vga", true},
                                     {"TITRE.ANM", "titre.Anm", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + c.copy_as);
        TempDir folder;
        fs::path file = data_file(c.file);
        if (!c.copy_as.empty()) {
            fs::copy_file(file, folder.path() / c.copy_as);
            file = folder.path() / c.copy_as;
        }
        // Neither "new" nor "frames" exists yet, so the tool has to create two levels of folder.
        const fs::path out = folder.path() / "new" / "frames";
        const DumpResult result = run_tool({"anim", file.string(), out.string()});
        ASSERT_EQ(result.exit_code, 0) << result.err;
        const AnmAnimation animation = c.picture ? load_vga(file) : load_anm(file);
        const std::string stem = file.stem().string();
        // Searching backwards from position 0 can match only at the start, so this must be the
        // first line of output. A picture is also reported as "1 frames".
        EXPECT_EQ(result.out.rfind(file.filename().string() + ": " +
                                       std::to_string(animation.frames.size()) +
                                       " frames, 320x200\n",
                                   0),
                  0u)
            << result.out;
        EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()),
                  static_cast<std::ptrdiff_t>(animation.frames.size()));
        // The first and last frames: the later ones of an animation are built on earlier ones.
        for (const std::size_t i : {std::size_t{0}, animation.frames.size() - 1}) {
            std::vector<std::uint32_t> pixels;
            for (const std::uint8_t index : animation.frames[i]) {
                // These palette entries are already packed with their alpha, so index 0 needs no
                // special case as it does for sprites.
                pixels.push_back(animation.palette[index]);
            }
            char name[32];
            std::snprintf(name, sizeof name, "%s_%03zu.png", stem.c_str(), i);
            EXPECT_EQ(read_bytes(out / name), encode_png(320, 200, pixels)) << name;
        }
    }
}

} // namespace
} // namespace korvalen
