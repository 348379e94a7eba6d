#pragma once

#include "formats/level.hpp"
#include "formats/spr.hpp"
#include "render/scene_sprite.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvalen {

// The level entity an object instance was made from, so that pickups can find and remove it.
struct ObjectSource {
    std::uint64_t sector = 0;
    std::uint64_t entity = 0; // index within the sector's entities
    std::uint16_t type = 0;
    std::uint16_t param2 = 0;
};

// The level's objects: the OBJET bank (animated in place) and one instance per visible entity.
struct ObjectSet {
    std::vector<Sprite> sprites;
    std::vector<SceneSprite> instances;
    std::vector<ObjectSource> sources; // parallel to `instances`
    std::size_t skipped = 0;           // entities that did not become instances
    int bank = 0;                      // 1..10
    bool animated = false;
};

// World height of an object image, or nothing when the bank has no such image (or gives it
// height 0).
std::optional<double> object_height(int bank, std::uint64_t image);

// The level's objects over an OBJET bank of `sprites`, composed for tick 0. Throws a
// composition error when the bank does not fit its animation.
ObjectSet make_objects(const Level& level, std::vector<Sprite> sprites);

// Pastes the animated parts of tick `tick` into their base images and, with `rotate`, turns
// the rotating columns one step. Does nothing until the set is animated. Throws "Invalid
// original OBJET animation image", "Invalid original OBJET composition bounds" or "Invalid
// original OBJET column rotation" when the bank does not fit its animation.
void compose_objects(ObjectSet& set, std::uint16_t tick, bool rotate);

// One 18 Hz animation tick: pastes and rotates, then cycles the instance images.
void animate_objects(ObjectSet& set, std::uint16_t tick);

// Falling drops move 20 units down per 10 Hz tick and start again from the ceiling.
void lower_drops(ObjectSet& set, unsigned ticks);

// The instance made from entity `entity` of sector `sector`, if any.
std::optional<std::size_t> find_object_instance(const ObjectSet& set, std::uint64_t sector,
                                                std::uint64_t entity);

// Removes an instance and its source (a picked-up object).
void remove_object_instance(ObjectSet& set, std::size_t instance);

} // namespace korvalen
