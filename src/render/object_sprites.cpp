/*
 * Turns a level's entities into placed object sprites and animates them. make_objects builds an
 * ObjectSet whose instances and sources run in parallel, so one index serves both for lookup and
 * removal. animate_objects first has compose_objects update the shared bank images, then changes
 * which image single instances show, while lower_drops moves the falling ones. The height tables
 * set the world size of an image and also decide whether an entity can become an instance.
 */
#include "render/object_sprites.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

namespace korvalen {
namespace {

// clang-format off
constexpr std::array<double, 22> heights1{100, 80, 50, 50, 255, 255, 150, 80, 60, 165, 255, 255,
                                          50, 35, 10, 255, 255, 255, 150, 255, 150, 150};
constexpr std::array<double, 21> heights2{100, 80, 35, 10, 270, 255, 150, 270, 80, 150, 150, 150,
                                          270, 50, 150, 270, 60, 270, 270, 100, 60};
constexpr std::array<double, 29> heights3{100, 80, 270, 60, 100, 20, 40, 270, 270, 270, 270, 270,
                                          60, 180, 270, 270, 270, 270, 270, 270, 150, 100, 90, 90,
                                          90, 90, 90, 90, 90};
constexpr std::array<double, 30> heights4{100, 80, 270, 100, 150, 80, 150, 270, 60, 120, 80, 10,
                                          35, 60, 100, 20, 40, 270, 270, 270, 150, 270, 0, 0, 0, 0,
                                          150, 150, 150, 150};
constexpr std::array<double, 14> heights5{100, 80, 270, 150, 100, 180, 180, 270, 150, 270, 150,
                                          270, 270, 270};
constexpr std::array<double, 31> heights6{100, 80, 10, 35, 100, 20, 40, 270, 270, 270, 270, 50,
                                          100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100,
                                          270, 270, 150, 270, 270, 270, 180, 190};
constexpr std::array<double, 27> heights7{100, 80, 10, 35, 50, 270, 270, 270, 270, 60, 60, 270,
                                          270, 270, 150, 100, 100, 270, 270, 270, 180, 150, 100,
                                          20, 40, 150, 270};
constexpr std::array<double, 23> heights8{100, 80, 120, 80, 150, 180, 270, 150, 60, 270, 150, 100,
                                          20, 40, 10, 35, 50, 270, 270, 270, 270, 270, 270};
constexpr std::array<double, 27> heights9{270, 250, 270, 150, 150, 120, 270, 150, 270, 270, 270,
                                          270, 180, 180, 180, 180, 180, 270, 270, 180, 180, 180,
                                          180, 180, 180, 180, 180};
constexpr std::array<double, 19> heights10{270, 270, 270, 270, 270, 270, 130, 270, 150, 180, 180,
                                           250, 270, 150, 270, 270, 270, 100, 270};
// clang-format on

// OBJECT_HEIGHTS: world height of every image of the ten banks.
std::span<const double> bank_heights(int bank) {
    switch (bank) {
    case 1:
        return heights1;
    case 2:
        return heights2;
    case 3:
        return heights3;
    case 4:
        return heights4;
    case 5:
        return heights5;
    case 6:
        return heights6;
    case 7:
        return heights7;
    case 8:
        return heights8;
    case 9:
        return heights9;
    case 10:
        return heights10;
    // An unknown bank gets an empty span, so object_height finds nothing and build_instances skips
    // each entity instead of failing.
    default:
        return {};
    }
}

// Images that fall from the ceiling like drops.
std::span<const std::uint64_t> drop_images(int bank) {
    // The arrays are static because the returned span only points at them; plain locals would be
    // gone when the caller reads it. None of these images lies in a range that cycle_images
    // changes.
    static constexpr std::uint64_t b1[] = {14};
    static constexpr std::uint64_t b2[] = {3};
    static constexpr std::uint64_t b3[] = {5};
    static constexpr std::uint64_t b4[] = {11, 15};
    static constexpr std::uint64_t b6[] = {2, 5};
    static constexpr std::uint64_t b7[] = {2, 23};
    static constexpr std::uint64_t b8[] = {12, 14};
    switch (bank) {
    case 1:
        return b1;
    case 2:
        return b2;
    case 3:
        return b3;
    case 4:
        return b4;
    case 6:
        return b6;
    case 7:
        return b7;
    case 8:
        return b8;
    default:
        return {};
    }
}

constexpr std::uint16_t object_class_mask = 0xF000;
constexpr std::uint16_t object_class_plain = 0x4000;
constexpr std::uint16_t object_class_marked = 0x5000;
constexpr std::uint16_t object_mirrored_bit = 0x0200;
constexpr std::uint16_t object_upside_down_bit = 0x0100;

// Counts an entity as skipped or appends one entry to both instances and sources. set.bank and
// set.sprites must be filled in beforehand, as both take part in the checks.
void build_instances(ObjectSet& set, const Level& level) {
    for (std::size_t s = 0; s < level.sectors.size(); ++s) {
        const Sector& sector = level.sectors[s];
        for (std::size_t e = 0; e < sector.entities.size(); ++e) {
            const Entity& entity = sector.entities[e];
            // The top four bits give the class, the low byte the image and two bits between them
            // the flips: type 0x5203 has class 0x5000, is mirrored and shows image 3.
            const std::uint16_t kind = entity.type & object_class_mask;
            const std::uint64_t image = entity.type & 0xFFu;
            const std::optional<double> height = object_height(set.bank, image);
            // Indices are checked before their use below: the image against both the loaded
            // sprites and the height table, the vertex against its own sector.
            if ((kind != object_class_plain && kind != object_class_marked) ||
                image >= set.sprites.size() || !height || entity.vertex >= sector.vertices.size()) {
                ++set.skipped;
                continue;
            }
            const Point16 v = sector.vertices[entity.vertex];
            SceneSprite sprite;
            sprite.x = static_cast<double>(sector.origin_x) + v.x;
            sprite.y = static_cast<double>(sector.origin_y) + v.y;
            sprite.z = entity.param1;
            sprite.scale = *height;
            sprite.image = image;
            sprite.mirrored = (entity.type & object_mirrored_bit) != 0;
            sprite.upside_down = (entity.type & object_upside_down_bit) != 0;
            set.instances.push_back(sprite);
            set.sources.push_back({s, e, entity.type, entity.param2});
        }
    }
}

// Moves every instance showing an image of [first, first + count) to first + offset.
void cycle(ObjectSet& set, std::uint64_t first, std::uint64_t count, std::uint64_t offset) {
    // The offset must stay below count, or the image would leave the range and stop cycling. The
    // scale is left alone, which works because the images of each cycled range share one height.
    for (SceneSprite& sprite : set.instances) {
        if (sprite.image >= first && sprite.image < first + count) {
            sprite.image = first + offset;
        }
    }
}

// Steps up and back down over eight ticks, holding each end for two: 0 1 2 3 3 2 1 0, then 0
// again.
std::uint64_t swing(unsigned u) {
    static constexpr std::array<std::uint64_t, 8> q{0, 1, 2, 3, 3, 2, 1, 0};
    return q[u % 8];
}

// Rises from 0 at step 16 to 6 at step 22, falls to 1 at step 27 and is 0 for the rest of a
// 32-tick round: step 20 gives 4, step 25 gives 3.
std::uint64_t bank3_glow(unsigned u) {
    const unsigned d = u % 32;
    if (d >= 16 && d <= 22) {
        return d - 16;
    }
    if (d >= 23 && d <= 27) {
        return 28 - d;
    }
    return 0;
}

// Except in bank 2 the image follows from the tick alone, so a whole range moves in step. The
// periods of 8, 16 and 32 ticks divide 65536, so the wrap of the 16-bit tick causes no jump.
void cycle_images(ObjectSet& set, std::uint16_t tick) {
    const unsigned u = tick;
    switch (set.bank) {
    case 9:
        cycle(set, 13, 4, swing(u));
        cycle(set, 19, 4, swing(u));
        cycle(set, 23, 4, swing(u));
        break;
    case 4:
        cycle(set, 26, 4, swing(u));
        break;
    case 3:
        cycle(set, 15, 4, swing(u / 2));
        cycle(set, 22, 7, bank3_glow(u));
        break;
    case 2:
        // Bank 2 steps each instance from its current image on even ticks, 9 to 10 to 11 and back
        // to 9, so instances placed with different images stay out of step.
        if (u % 2 == 0) {
            for (SceneSprite& sprite : set.instances) {
                if (sprite.image >= 9 && sprite.image <= 11) {
                    sprite.image = sprite.image == 11 ? 9 : sprite.image + 1;
                }
            }
        }
        break;
    default:
        break;
    }
}

} // namespace

std::optional<double> object_height(int bank, std::uint64_t image) {
    const std::span<const double> heights = bank_heights(bank);
    if (image >= heights.size() || heights[image] == 0.0) {
        return std::nullopt;
    }
    return heights[image];
}

ObjectSet make_objects(const Level& level, std::vector<Sprite> sprites) {
    ObjectSet set;
    set.bank = level.objet_bank;
    set.sprites = std::move(sprites);
    build_instances(set, level);
    // Set before composing, because compose_objects does nothing while the flag is false.
    set.animated = true;
    compose_objects(set, 0, false);
    return set;
}

void animate_objects(ObjectSet& set, std::uint16_t tick) {
    compose_objects(set, tick, true);
    cycle_images(set, tick);
}

void lower_drops(ObjectSet& set, unsigned ticks) {
    const std::span<const std::uint64_t> drops = drop_images(set.bank);
    for (SceneSprite& sprite : set.instances) {
        if (std::find(drops.begin(), drops.end(), sprite.image) == drops.end()) {
            continue;
        }
        // fmod keeps the sign of its first argument, hence the correction below: a drop at 10
        // falls one tick to -10 and comes back at 246.
        double z = std::fmod(sprite.z - 20.0 * ticks, 256.0);
        if (z < 0.0) {
            z += 256.0;
        }
        sprite.z = z;
    }
}

std::optional<std::size_t> find_object_instance(const ObjectSet& set, std::uint64_t sector,
                                                std::uint64_t entity) {
    for (std::size_t i = 0; i < set.sources.size(); ++i) {
        if (set.sources[i].sector == sector && set.sources[i].entity == entity) {
            return i;
        }
    }
    return std::nullopt;
}

void remove_object_instance(ObjectSet& set, std::size_t instance) {
    if (instance >= set.instances.size() || instance >= set.sources.size()) {
        return;
    }
    // Both lists lose the same position, so they stay parallel. Later entries move down by one, so
    // indices found earlier must be looked up again.
    set.instances.erase(set.instances.begin() + static_cast<std::ptrdiff_t>(instance));
    set.sources.erase(set.sources.begin() + static_cast<std::ptrdiff_t>(instance));
}

} // namespace korvalen
