/*
 * Checks the loaders that turn wall, floor and overlay files plus a palette into coloured
 * textures. Round trips through the synthetic writers cover whole banks, while hand-placed bytes
 * fix the storage order, since a writer and a loader with the same wrong order would still agree.
 * The failure table prepares a folder, calls a loader and compares the exact error text. It also
 * fixes the order of the steps: wall and floor loaders read the palette first, the overlay loader
 * its bank first, so testing a later step needs a good file for the earlier one.
 */
#include "formats/file_bytes.hpp"
#include "formats/texture_bank.hpp"
#include "support/temp_dir.hpp"
#include "synth/palette_writer.hpp"
#include "synth/spr_writer.hpp"
#include "synth/texture_writer.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

void save_raw(const fs::path& path, const Bytes& bytes) {
    // The unnamed stream is flushed and closed at the end of this statement, before a loader opens
    // the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Every texel must be the palette colour of the image's index at the same place.
void expect_coloured(const Texture& texture, const SprImage& image, const Palette& palette) {
    // The size checks leave this helper before the loop could index past either array. They return
    // from the helper only, so the calling test goes on to its next texture.
    ASSERT_EQ(texture.width, image.width);
    ASSERT_EQ(texture.height, image.height);
    ASSERT_EQ(texture.texels.size(), image.pixels.size());
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        ASSERT_EQ(texture.texels[i], palette.colors[image.pixels[i]]) << "texel " << i;
    }
}

// gtest builds a new fixture object for each test, so no palette or bank file carries over from
// one to the next.
class TextureBank : public ::testing::Test {
protected:
    TempDir dir;
    const Palette palette = synth::ramp_palette();

    void save_palette(int bank) {
        synth::save_pal(dir.path() / ("PAL" + std::to_string(bank) + ".PAL"), palette);
    }
};

TEST_F(TextureBank, WallBanksRoundTripWithTheirTextureCounts) {
    // The palette number is independent of the bank number: banks 1, 5 and 12 are all coloured
    // with palette 2.
    save_palette(2);
    for (const int bank : {1, 5, 12}) {
        SCOPED_TRACE(bank);
        const std::vector<SprImage> images = synth::sample_wall_textures(bank);
        synth::save_wall_bank(dir.path(), bank, images);
        const std::vector<Texture> textures = load_wall_bank(dir.path(), bank, 2);
        // A texture of 60 by 74 takes 4440 bytes, so 35 of them fill 155400 bytes and 54 fill
        // 239760.
        ASSERT_EQ(textures.size(), bank == 5 ? 35u : 54u);
        for (std::size_t t = 0; t < textures.size(); ++t) {
            expect_coloured(textures[t], images[t], palette);
        }
    }
}

TEST_F(TextureBank, WallTexturesAreStoredColumnByColumn) {
    save_palette(1);
    // The file position is column * 74 + row, and the texel position is row * 60 + column. Byte 74
    // therefore becomes texel 1 and byte 1 becomes texel 60, while the last byte, 4439, keeps its
    // place.
    Bytes bytes(wall_bank_bytes(1), 0);
    bytes[1] = 9;                       // column 0, row 1
    bytes[74] = 7;                      // column 1, row 0
    bytes[wall_texture_bytes + 74] = 3; // the same place in the second texture
    bytes[wall_texture_bytes - 1] = 5;  // column 59, row 73
    save_raw(dir.path() / "DALLE1.DAL", bytes);

    const std::vector<Texture> textures = load_wall_bank(dir.path(), 1, 1);
    EXPECT_EQ(textures[0].texels[1], palette.colors[7]);
    EXPECT_EQ(textures[0].texels[60], palette.colors[9]);
    EXPECT_EQ(textures[0].texels[73 * 60 + 59], palette.colors[5]);
    EXPECT_EQ(textures[1].texels[1], palette.colors[3]);
    EXPECT_EQ(textures[0].texels[2], palette.colors[0]);
}

TEST_F(TextureBank, FloorBankRoundTripsBothHalves) {
    save_palette(4);
    const SprImage floor = synth::sample_floor_texture();
    const SprImage ceiling = synth::sample_ceiling_texture();
    synth::save_floor_bank(dir.path(), 3, floor, ceiling);
    const FloorBank bank = load_floor_bank(dir.path(), 3, 4);
    expect_coloured(bank.floor, floor, palette);
    expect_coloured(bank.ceiling, ceiling, palette);
}

TEST_F(TextureBank, CeilingIsTheRightHalfOfEachRow) {
    save_palette(1);
    // A file row has 256 bytes, 128 of floor and then 128 of ceiling. Byte 511 is row 1, column
    // 255 of the file, so it lands in ceiling texel 128 + 127 = 255.
    Bytes bytes(floor_bank_bytes, 0);
    bytes[0] = 3;         // floor (0, 0)
    bytes[127] = 4;       // floor (127, 0)
    bytes[128] = 5;       // ceiling (0, 0)
    bytes[256 + 255] = 6; // ceiling (127, 1)
    bytes[127 * 256] = 8; // floor (0, 127)
    save_raw(dir.path() / "SOL1.DAS", bytes);

    const FloorBank bank = load_floor_bank(dir.path(), 1, 1);
    EXPECT_EQ(bank.floor.texels[0], palette.colors[3]);
    EXPECT_EQ(bank.floor.texels[127], palette.colors[4]);
    EXPECT_EQ(bank.floor.texels[127 * 128], palette.colors[8]);
    EXPECT_EQ(bank.ceiling.texels[0], palette.colors[5]);
    EXPECT_EQ(bank.ceiling.texels[128 + 127], palette.colors[6]);
    EXPECT_EQ(bank.ceiling.texels[127], palette.colors[0]);
}

TEST_F(TextureBank, OverlaysRoundTripInOrder) {
    save_palette(6);
    std::vector<SprImage> images = synth::sample_wall_overlays();
    images[0].anchor_x = 999; // anchors play no part
    synth::save_wall_overlays(dir.path(), images);
    // The loader insists on this file size, so the round trip below depends on the writer reaching
    // it exactly.
    ASSERT_EQ(fs::file_size(dir.path() / "ADALLE.SPR"), wall_overlay_file_bytes);

    const std::vector<Texture> overlays = load_wall_overlays(dir.path(), 6);
    ASSERT_EQ(overlays.size(), 20u);
    for (std::size_t i = 0; i < overlays.size(); ++i) {
        expect_coloured(overlays[i], images[i], palette);
    }
}

// 19 images that still fill the 9972 bytes: the two bars become one 78x3 image.
std::vector<SprImage> nineteen_overlays() {
    std::vector<SprImage> images = synth::sample_wall_overlays();
    // One image fewer frees a 4-byte table entry and an 8-byte header, so the 234 new pixels must
    // be 12 more than the two removed images held. With the total unchanged, the load gets past
    // the size check and fails on the offset table.
    images.resize(18);
    images.push_back(synth::counting_image(78, 3));
    return images;
}

std::vector<SprImage> panel_and_frame_swapped() {
    std::vector<SprImage> images = synth::sample_wall_overlays();
    // The swap keeps both the image count and the total size, so the load gets as far as comparing
    // dimensions with those expected at that position.
    std::swap(images[0], images[4]);
    return images;
}

struct FailureCase {
    // Becomes part of the gtest name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    std::function<void(const fs::path&)> prepare;
    std::function<void(const fs::path&)> load;
    // Takes the folder as an argument because the temporary path in the text is not known when the
    // table is built.
    std::function<std::string(const fs::path&)> message;
};

void good_palette(const fs::path& dir, int bank) {
    synth::save_pal(dir / ("PAL" + std::to_string(bank) + ".PAL"), synth::ramp_palette());
}

void good_wall_bank(const fs::path& dir, int bank) {
    synth::save_wall_bank(dir, bank, synth::sample_wall_textures(bank));
}

std::string path_of(const fs::path& dir, const char* name) {
    return (dir / name).string();
}

const std::vector<FailureCase>& failure_cases() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<FailureCase> cases{
        {"WallPaletteIsReadFirst", [](const fs::path&) {},
         [](const fs::path& d) { load_wall_bank(d, 1, 1); },
         [](const fs::path& d) { return "Cannot open " + path_of(d, "PAL1.PAL"); }},
        {"WallBankMissing", [](const fs::path& d) { good_palette(d, 1); },
         [](const fs::path& d) { load_wall_bank(d, 1, 1); },
         [](const fs::path& d) { return "Cannot open " + path_of(d, "DALLE1.DAL"); }},
        {"BankFiveWithTheLongSize",
         [](const fs::path& d) {
             // The palette is read before the bank, so without a good one the load would stop at
             // the missing PAL1.PAL.
             good_palette(d, 1);
             // This is the size of 54 textures, which suits banks 1 and 12 but not bank 5 with its
             // 35.
             save_raw(d / "DALLE5.DAL", Bytes(239'760, 0));
         },
         [](const fs::path& d) { load_wall_bank(d, 5, 1); },
         [](const fs::path& d) {
             return "Unsupported size for " + path_of(d, "DALLE5.DAL") + "; expected 155400 bytes";
         }},
        {"OtherBankWithTheShortSize",
         [](const fs::path& d) {
             good_palette(d, 1);
             save_raw(d / "DALLE2.DAL", Bytes(155'400, 0));
         },
         [](const fs::path& d) { load_wall_bank(d, 2, 1); },
         [](const fs::path& d) {
             return "Unsupported size for " + path_of(d, "DALLE2.DAL") + "; expected 239760 bytes";
         }},
        {"WallPaletteComponentTooLarge",
         [](const fs::path& d) {
             Bytes pal(768, 10);
             // One component above 63 is enough to refuse the palette. The wall bank written
             // afterwards is complete, so the expected message can come from the palette alone.
             pal[500] = 64;
             save_raw(d / "PAL3.PAL", pal);
             good_wall_bank(d, 1);
         },
         [](const fs::path& d) { load_wall_bank(d, 1, 3); },
         [](const fs::path& d) {
             return "Invalid 6-bit palette component in " + path_of(d, "PAL3.PAL");
         }},
        {"FloorPaletteIsReadFirst", [](const fs::path&) {},
         [](const fs::path& d) { load_floor_bank(d, 1, 2); },
         [](const fs::path& d) { return "Cannot open " + path_of(d, "PAL2.PAL"); }},
        {"FloorBankMissing", [](const fs::path& d) { good_palette(d, 2); },
         [](const fs::path& d) { load_floor_bank(d, 7, 2); },
         [](const fs::path& d) { return "Cannot open " + path_of(d, "SOL7.DAS"); }},
        {"FloorBankOneByteShort",
         [](const fs::path& d) {
             good_palette(d, 2);
             save_raw(d / "SOL1.DAS", Bytes(32'767, 0));
         },
         [](const fs::path& d) { load_floor_bank(d, 1, 2); },
         [](const fs::path& d) {
             return "Unsupported size for " + path_of(d, "SOL1.DAS") + "; expected 32768 bytes";
         }},
        {"OverlayBankIsReadBeforeThePalette", [](const fs::path&) {},
         [](const fs::path& d) { load_wall_overlays(d, 1); },
         [](const fs::path& d) { return "Cannot open " + path_of(d, "ADALLE.SPR"); }},
        {"OverlayPaletteMissing",
         [](const fs::path& d) { synth::save_wall_overlays(d, synth::sample_wall_overlays()); },
         [](const fs::path& d) { load_wall_overlays(d, 4); },
         [](const fs::path& d) { return "Cannot open " + path_of(d, "PAL4.PAL"); }},
        {"OverlayBankOneByteShort",
         [](const fs::path& d) {
             good_palette(d, 1);
             Bytes bytes = synth::write_wall_overlays(synth::sample_wall_overlays());
             bytes.pop_back();
             save_raw(d / "ADALLE.SPR", bytes);
         },
         [](const fs::path& d) { load_wall_overlays(d, 1); },
         [](const fs::path& d) {
             return "Unsupported size for " + path_of(d, "ADALLE.SPR") + "; expected 9972 bytes";
         }},
        {"OverlayBankMalformed",
         [](const fs::path& d) {
             good_palette(d, 1);
             Bytes bytes = synth::write_wall_overlays(synth::sample_wall_overlays());
             // Twenty 4-byte entries make the first offset 80, and 84 no longer matches the table
             // size. The file keeps its 9972 bytes, so the size check does not stop it earlier.
             bytes[4] += 4; // first table entry
             save_raw(d / "ADALLE.SPR", bytes);
         },
         [](const fs::path& d) { load_wall_overlays(d, 1); },
         [](const fs::path&) { return std::string("Invalid first SPR offset"); }},
        {"OverlayBankWithNineteenImages",
         [](const fs::path& d) {
             good_palette(d, 1);
             synth::save_wall_overlays(d, nineteen_overlays());
         },
         [](const fs::path& d) { load_wall_overlays(d, 1); },
         [](const fs::path&) { return std::string("Unsupported ADALLE offset table"); }},
        {"OverlayImagesOutOfOrder",
         [](const fs::path& d) {
             good_palette(d, 1);
             synth::save_wall_overlays(d, panel_and_frame_swapped());
         },
         [](const fs::path& d) { load_wall_overlays(d, 1); },
         [](const fs::path&) { return std::string("Unsupported ADALLE image dimensions"); }},
    };
    return cases;
}

class TextureBankFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(TextureBankFailure, ReportsTheFailingStep) {
    TempDir dir;
    // Preparation runs outside the try block, so an error in the setup fails the test and is not
    // mistaken for the loader's message.
    GetParam().prepare(dir.path());
    try {
        GetParam().load(dir.path());
        // Reached when the load throws nothing; FAIL records the failure and returns from the test
        // body.
        FAIL() << "accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(error.what(), GetParam().message(dir.path()));
    }
}

INSTANTIATE_TEST_SUITE_P(Loaders, TextureBankFailure, ::testing::ValuesIn(failure_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvalen
