/*
 * Checks how a door's state word shapes the two lists made by rebuild_collision_lists: solid
 * segments, where a blocking door follows the static ones, and door faces, which cover what is
 * left of the leaves. The second test goes through PlayerMover, rebuilding its lists after the
 * state word is changed.
 */
#include "door_world_fixture.hpp"
#include "world/collision_lists.hpp"

#include <gtest/gtest.h>

namespace korvalen {
namespace {

using test::DoorWorld;

TEST(RebuildCollisionLists, DoorsBlockUntilHeldOpenAndShowWhatIsLeftOfTheirLeaves) {
    const struct {
        const char* name;
        std::uint16_t state;
        bool solid;
        // The scale falls from 1 at position 0 to 0 at position 60, so 30 gives 0.5.
        double u_scale; // of both leaves; 0 for none
    } cases[] = {
        {"closed", 0, true, 1.0},
        {"locked", 0x400, true, 1.0},
        {"opening, half way to 60", 0x100 | 30, true, 0.5},
        {"opening at 60", 0x100 | 60, true, 0.0},
        {"opening past 60", 0x100 | 61, false, 0.0},
        {"closing at 61", 61, true, 0.0},
    };
    for (const auto& c : cases) {
        DoorWorld world(c.state);
        CollisionLists lists;
        rebuild_collision_lists(lists, world.level, world.statics, world.doors);
        ASSERT_EQ(lists.solid_segments.size(), world.statics.size() + (c.solid ? 1 : 0)) << c.name;
        if (c.solid) {
            EXPECT_EQ(lists.solid_segments.back(), (CollisionSegment{400, 1000, 600, 1000}))
                << c.name;
        }
        // No faces does not mean no obstacle: opening at 60 and closing at 61 both still add the
        // solid segment.
        if (c.u_scale == 0.0) {
            EXPECT_TRUE(lists.door_faces.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(lists.door_faces.size(), 2u) << c.name;
        for (const DoorFaceRef& face : lists.door_faces) {
            // Faces point into world.doors, so the doors must stay in place while the lists are
            // used.
            EXPECT_EQ(face.door, &world.doors[0]) << c.name;
            EXPECT_EQ(face.u_scale, c.u_scale) << c.name;
        }
        // Each leaf slides back towards its side's end vertex.
        EXPECT_EQ(lists.door_faces[0].segment,
                  (CollisionSegment{600, 1000, 600 - 200 * c.u_scale, 1000}))
            << c.name;
    }
}

TEST(RebuildCollisionLists, MoverKeepsItsListsInStepWithTheDoors) {
    DoorWorld world;
    EXPECT_EQ(world.mover.solid_segments().size(), world.statics.size() + 1);
    world.state() = 0x100 | 61;
    world.mover.rebuild_collision_lists();
    EXPECT_EQ(world.mover.solid_segments().size(), world.statics.size());
    EXPECT_TRUE(world.mover.door_faces().empty());

    PlayerMover empty;
    // Without a level, the doors passed along add no segment.
    empty.init(nullptr, world.statics, world.doors, 0);
    EXPECT_EQ(empty.solid_segments().size(), world.statics.size());
}

} // namespace
} // namespace korvalen
