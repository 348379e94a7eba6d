#pragma once

#include "formats/level.hpp"
#include "formats/spr.hpp"
#include "render/scene_sprite.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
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

// Both restart from zero when a level is entered.
struct ObjectClocks {
    double fast_accumulator = 0.0; // seconds not yet turned into 18 Hz ticks
    std::uint16_t tick = 0;
    double drop_accumulator = 0.0; // seconds not yet turned into 10 Hz ticks
};

// World height of an object image, or nothing when the bank has no such image (or gives it
// height 0).
std::optional<double> object_height(int bank, std::uint64_t image);

// Loads OBJET<objet_bank>.SPR with PAL<pal_bank>.PAL, builds the instances and composes the
// animated images for tick 0. Throws the sprite readers' errors or a composition error; `set`
// is only replaced on success.
void load_objects(ObjectSet& set, const Level& level, const std::filesystem::path& data_dir);

// Pastes the animated parts of tick `tick` into their base images and, with `rotate`, turns
// the rotating columns one step. Does nothing until the set is animated. Throws "Invalid
// original OBJET animation image", "Invalid original OBJET composition bounds" or "Invalid
// original OBJET column rotation" when the bank does not fit its animation.
void compose_objects(ObjectSet& set, std::uint16_t tick, bool rotate);

// The 18 Hz clock: composes and cycles instance images once per tick due.
void advance_object_animation(ObjectSet& set, ObjectClocks& clocks, double elapsed);

// The 10 Hz clock: falling drops move 20 units down per tick and start again from the ceiling.
void advance_object_drops(ObjectSet& set, ObjectClocks& clocks, double elapsed);

// The instance made from entity `entity` of sector `sector`, if any.
std::optional<std::size_t> find_object_instance(const ObjectSet& set, std::uint64_t sector,
                                                std::uint64_t entity);

// Removes an instance and its source (a picked-up object).
void remove_object_instance(ObjectSet& set, std::size_t instance);

// "OBJET sprites: <images> images, <instances> instances, <skipped> unsupported records."
std::string object_summary_line(const ObjectSet& set);

} // namespace korvalen
