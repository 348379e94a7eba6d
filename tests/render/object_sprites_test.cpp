/*
 * Checks how level entities become object instances and how a bank's sprites are recomposed on
 * each tick. The fixture writes a palette and a bank of generated images to a temporary folder,
 * reads them back as sprites and joins them with a level into an ObjectSet. Tests then look at the
 * set's parallel lists of instances and sources, or call compose_objects, which changes the set's
 * sprites in place, and compare the pixels. Files must be written before sprites() reads them,
 * which load() takes care of.
 */
#include "formats/palette.hpp"
#include "render/object_fixture.hpp"
#include "render/object_sprites.hpp"
#include "support/temp_dir.hpp"
#include "synth/content_catalog.hpp"
#include "synth/content_objects.hpp"
#include "synth/palette_writer.hpp"
#include "synth/spr_writer.hpp"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using render_test::error_of;
using render_test::object_level;
using render_test::write_bank;
using testing_support::TempDir;

class ObjectSprites : public ::testing::Test {
protected:
    // The palette is written here because sprites() reads it for whatever bank a test asks for.
    // dir_ already exists by the time this body runs, although it is declared last.
    ObjectSprites() { synth::save_pal(dir_.path() / "PAL1.PAL", synth::ramp_palette()); }

    // Overwrites the bank file with the generated images. A test that needs altered images has to
    // call write_bank itself and then go through sprites() and make_objects.
    ObjectSet load(int bank, const Level& level) {
        write_bank(dir_.path(), bank, synth::object_bank_images(bank));
        return make_objects(level, sprites(bank));
    }

    // Reads the bank from disk, so write_bank must have run for the same bank number.
    std::vector<Sprite> sprites(int bank) const {
        return make_sprites(dir_.path() / ("OBJET" + std::to_string(bank) + ".SPR"),
                            load_pal(dir_.path() / "PAL1.PAL"));
    }

    TempDir dir_;
};

TEST(ObjectHeights, FollowTheBankTable) {
    for (int bank = 1; bank <= 10; ++bank) {
        const auto heights = synth::objet_heights(bank);
        // Runs two indices past the end of the table, where no height may be reported.
        for (std::size_t i = 0; i < heights.size() + 2; ++i) {
            const std::optional<double> h = object_height(bank, i);
            if (i < heights.size() && heights[i] != 0) {
                EXPECT_EQ(h, heights[i]) << bank << "/" << i;
            } else {
                EXPECT_FALSE(h) << bank << "/" << i;
            }
        }
    }
    // Banks 0 and 11 lie just outside the valid range of 1 to 10.
    EXPECT_FALSE(object_height(0, 0));
    EXPECT_FALSE(object_height(11, 0));
    EXPECT_EQ(object_height(1, 3), 50.0);
    EXPECT_FALSE(object_height(4, 22)) << "height 0 counts as none";
}

// Eight entities go in: three become instances and five are skipped, either for their class or
// because their height, vertex or image does not exist. The low byte of the type is the image
// number, so 0x4203 means image 3 and 0x4016 means image 22.
TEST_F(ObjectSprites, ObjectEntitiesBecomeInstances) {
    const Level level = object_level(1,
                                     {
                                         {1, 0x4203, 50, 7}, // mirrored image 3
                                         {0, 0x1003, 0, 0},  // a solid-obstacle class
                                         {0, 0x6003, 0, 0},  // another class
                                         {0, 0x4016, 0, 0},  // image 22: no height in bank 1
                                         {2, 0x4003, 0, 0},  // no vertex 2
                                         {0, 0x40FF, 0, 0},  // no image 255
                                         {0, 0x5103, 12, 9}, // upside down
                                     },
                                     {{0, 0x4000, 0, 3}});
    const ObjectSet set = load(1, level);
    EXPECT_EQ(set.bank, 1);
    EXPECT_TRUE(set.animated);
    EXPECT_EQ(set.skipped, 5u);
    ASSERT_EQ(set.instances.size(), 3u);
    ASSERT_EQ(set.sources.size(), 3u);

    // Vertex 1 of sector 0 is (30, 40) and the sector's origin is (1000, 2000), which gives (1030,
    // 2040). The z of 50 comes from the entity, while the scale of 50 is the height of image 3 in
    // bank 1.
    const SceneSprite& mirrored = set.instances[0];
    EXPECT_EQ(mirrored.x, 1030);
    EXPECT_EQ(mirrored.y, 2040);
    EXPECT_EQ(mirrored.z, 50);
    EXPECT_EQ(mirrored.scale, 50);
    EXPECT_EQ(mirrored.image, 3u);
    EXPECT_TRUE(mirrored.mirrored);
    EXPECT_FALSE(mirrored.upside_down);
    EXPECT_FALSE(mirrored.wall_mounted || mirrored.overlay);
    EXPECT_EQ(set.sources[0].sector, 0u);
    EXPECT_EQ(set.sources[0].entity, 0u);
    EXPECT_EQ(set.sources[0].type, 0x4203);
    EXPECT_EQ(set.sources[0].param2, 7);

    EXPECT_TRUE(set.instances[1].upside_down);
    EXPECT_FALSE(set.instances[1].mirrored);
    // A source keeps the entity's index in its sector's own list, so the skipped entities still
    // count and this one is 6, not 1.
    EXPECT_EQ(set.sources[1].entity, 6u);
    EXPECT_EQ(set.instances[2].x, 5);
    EXPECT_EQ(set.instances[2].scale, 100);
    EXPECT_EQ(set.sources[2].sector, 1u);
}

// Instances are looked up by sector and entity. Removing one moves the later ones down, so an
// index found earlier is stale after a removal: entity 1 goes from index 1 to index 0. The sources
// must shrink together with the instances, since both lists share their indices.
TEST_F(ObjectSprites, PickedUpInstancesAreFoundByTheirEntity) {
    ObjectSet set = load(1, object_level(1, {{0, 0x4000, 0, 0}, {1, 0x4001, 0, 0}}));
    const std::optional<std::size_t> second = find_object_instance(set, 0, 1);
    ASSERT_EQ(second, 1u);
    EXPECT_FALSE(find_object_instance(set, 1, 0));
    remove_object_instance(set, 0);
    EXPECT_EQ(find_object_instance(set, 0, 1), 0u);
    EXPECT_FALSE(find_object_instance(set, 0, 0));
    EXPECT_EQ(set.sources.size(), set.instances.size());
}

TEST_F(ObjectSprites, RotatedColumnsMustFitTheirImage) {
    std::vector<SprImage> images = synth::object_bank_images(1);
    images[4] = synth::counting_image(10, 60, 1); // the table reaches column 18
    write_bank(dir_.path(), 1, images);
    // Built outside error_of, so an exception from make_objects would fail the test instead of
    // passing for the expected one.
    ObjectSet set = make_objects(object_level(1, {}), sprites(1)); // the first composition
                                                                   // rotates nothing
    EXPECT_EQ(error_of([&] { compose_objects(set, 1, true); }),
              "Invalid original OBJET column rotation");
}

// Compares both the palette indices and the resolved colours, because a sprite stores them
// separately. The source must fit inside the target at (x, y), as nothing here checks the bounds.
bool pasted(const Sprite& target, const Sprite& source, int x, int y) {
    for (int r = 0; r < source.height; ++r) {
        for (int c = 0; c < source.width; ++c) {
            const auto from = static_cast<std::size_t>(r * source.width + c);
            const auto to = static_cast<std::size_t>((y + r) * target.width + x + c);
            if (target.indices[to] != source.indices[from] ||
                target.colors[to] != source.colors[from]) {
                return false;
            }
        }
    }
    return true;
}

TEST_F(ObjectSprites, EachTickPastesItsFrame) {
    ObjectSet set = load(2, object_level(2, {}));
    // If these two frames were equal, the first check in the loop could not tell which of them was
    // pasted.
    ASSERT_NE(set.sprites[21].indices, set.sprites[22].indices);
    // Sprite 18 switches between frames 21 and 22 every two ticks. Sprite 19 runs through 23 to 29
    // in eight ticks, holding 29 for the last two. Sprite 20 runs through 30 to 43 and holds 43
    // from tick 13 to 31. Forty ticks also cover the wrap at 32.
    for (std::uint16_t t = 0; t < 40; ++t) {
        compose_objects(set, t, false);
        const auto& s = set.sprites;
        EXPECT_TRUE(pasted(s[18], s[21 + ((t >> 1) & 1)], 6, 37)) << t;
        EXPECT_TRUE(pasted(s[19], s[23 + std::min(t % 8, 6)], 41, 0)) << t;
        EXPECT_TRUE(pasted(s[20], s[30 + std::min(t % 32, 13)], 24, 10)) << t;
    }
}

TEST_F(ObjectSprites, ColumnsRotateOnAlternateTicks) {
    ObjectSet set = load(1, object_level(1, {}));
    // A copy, because compose_objects changes the sprite in place.
    const Sprite before = set.sprites[5]; // table R2: columns 0..3, rows (2, 83), (1, 85) ...
    compose_objects(set, 1, true);        // four columns, tick 1: columns 1 and 3 turn
    const Sprite& after = set.sprites[5];
    const auto at = [&](int row, int column) {
        return static_cast<std::size_t>(row * before.width + column);
    };
    for (int row = 0; row < before.height; ++row) {
        EXPECT_EQ(after.indices[at(row, 0)], before.indices[at(row, 0)]) << row;
        EXPECT_EQ(after.indices[at(row, 2)], before.indices[at(row, 2)]) << row;
    }
    // Column 1 has the pair (1, 85): starting at row 1, 85 rows each take the pixel below, and row
    // 86 receives the old row 1. Row 0 lies outside the range and stays.
    for (int row = 1; row < 86; ++row) {
        EXPECT_EQ(after.indices[at(row, 1)], before.indices[at(row + 1, 1)]) << row;
        EXPECT_EQ(after.colors[at(row, 1)], before.colors[at(row + 1, 1)]) << row;
    }
    EXPECT_EQ(after.indices[at(86, 1)], before.indices[at(1, 1)]);
    EXPECT_EQ(after.indices[at(0, 1)], before.indices[at(0, 1)]);
    // Column 3 turns over rows 2 to 85, so row 2 takes the old row 3 and row 85 takes the old row
    // 2.
    EXPECT_EQ(after.indices[at(2, 3)], before.indices[at(3, 3)]);
    EXPECT_EQ(after.indices[at(85, 3)], before.indices[at(2, 3)]);
}

} // namespace
} // namespace korvalen
