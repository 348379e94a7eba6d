/*
 * Keeps a moving point out of the axis-aligned squares around a sector's solid objects.
 * push_out_of_objects picks the solid entities, gets each one's image and from it a half size, and
 * moves the point to the edge that the previous position was beyond. Pushes accumulate in entity
 * order, and an angle, when given, is turned after each of them. An image without a size has no
 * square and blocks nothing.
 */
#include "world/push_out.hpp"

#include <array>
#include <span>

namespace korvalen {
namespace {

// Of the two masked bits, the lower must be set and the higher clear: type 0x1005 is solid, 0x2005
// and 0x3005 are not.
constexpr std::uint16_t solid_object_mask = 0x3000;
constexpr std::uint16_t solid_object_class = 0x1000;

// clang-format off
constexpr int bank1[] = {200, 200, 200, 200, 80, 80, 80, 0, 0, 80, 80, 80, 0, 0, 0, 80, 80, 80, 80,
                         80, 80, 150};
// Rows are indexed by image number and may differ in length; object_half_size treats an image past
// the end like an entry of 0.
constexpr int bank2[] = {200, 200, 0, 0, 100, 80, 80, 80, 100, 100, 100, 100, 80, 0, 80, 150, 0, 80,
                         80, 100, 0};
constexpr int bank3[] = {200, 200, 150, 0, 0, 0, 0, 80, 80, 100, 100, 80, 0, 150, 80, 80, 80, 80, 80,
                         80, 100, 100, 0, 0, 0, 0, 0, 0, 0};
constexpr int bank4[] = {200, 200, 80, 80, 100, 0, 80, 80, 0, 100, 80, 0, 0, 0, 0, 0, 0, 80, 80, 80,
                         100, 100, 0, 0, 0, 0, 80, 80, 80, 80};
constexpr int bank5[] = {200, 200, 100, 100, 100, 80, 80, 80, 150, 80, 100, 80, 100, 100};
constexpr int bank6[] = {200, 200, 0, 0, 0, 0, 0, 80, 80, 80, 80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                         100, 150, 100, 80, 80, 80, 100, 100};
constexpr int bank7[] = {200, 200, 0, 0, 0, 150, 80, 80, 80, 0, 0, 100, 80, 80, 100, 80, 0, 150, 100,
                         80, 80, 100, 0, 0, 0, 80, 80};
constexpr int bank8[] = {200, 200, 100, 80, 80, 80, 80, 80, 0, 100, 80, 0, 0, 0, 0, 0, 0, 80, 100,
                         100, 80, 100, 80};
constexpr int bank9[] = {80, 80, 80, 80, 80, 100, 100, 100, 80, 100, 100, 120, 100, 100, 100, 100,
                         100, 80, 80, 100, 100, 100, 100, 100, 100, 100, 100};
constexpr int bank10[] = {120, 100, 100, 80, 100, 80, 100, 80, 100, 100, 100, 120, 100, 100, 80, 120,
                          100, 80, 120};
// clang-format on

constexpr std::array<std::span<const int>, 10> half_sizes{bank1, bank2, bank3, bank4, bank5,
                                                          bank6, bank7, bank8, bank9, bank10};

// Sides of an object's square, as directions in half-degrees.
constexpr int side_north = 540; // pushed out to y = ey + d
// With 0 along +x and 180 along +y, each side's value points into the square from that side.
constexpr int side_south = 180;
constexpr int side_east = 360;
constexpr int side_west = 0;

// Maps any angle into -359..360, so the sign tells which way round is shorter: 540 becomes -180
// and -400 becomes 320.
int signed_half_degrees(int a) {
    int r = a % 720;
    if (r < 0) {
        r += 720;
    }
    return r > 360 ? r - 720 : r;
}

// Turns in the direction the angle already leans from the side's value, and a tie turns upwards.
// For the west side (0), 100 becomes 180, while 700 counts as -20 and becomes 620.
int turn_away(int angle, int side) {
    const int difference =
        signed_half_degrees(signed_half_degrees(angle) - signed_half_degrees(side));
    const int turned = angle + (difference < 0 ? -80 : 80);
    // C++ remainders keep the sign of the dividend, so the second step is what brings negative
    // angles into 0..719.
    return ((turned % 720) + 720) % 720;
}

unsigned image_of(const Entity& entity, std::uint64_t sector, std::uint64_t index,
                  const Level& level, const ObjectImages* objects) {
    // Instance images count only when they belong to the level's own bank, since an image number
    // selects a size within a bank. Otherwise the low byte of the entity type is the image.
    if (objects != nullptr && objects->bank == level.objet_bank && objects->current_image) {
        if (const auto image = objects->current_image(sector, index)) {
            return *image;
        }
    }
    return entity.type & 0xFFu;
}

// The side the point was pushed out to, or none when it stays.
std::optional<int> push_out_of_square(Vec2& p, Vec2 previous, Vec2 centre, double d) {
    // Low edges belong to the square and high edges do not. A point resting on a low edge is
    // therefore pushed again, to the same place.
    if (!(p.x >= centre.x - d && p.x < centre.x + d && p.y >= centre.y - d && p.y < centre.y + d)) {
        return std::nullopt;
    }
    // The y sides are tried first, so a point arriving diagonally past a corner is moved along y.
    // With centre (0, 0) and d = 80, going from (-100, 90) to (-70, 70) ends at (-70, 80).
    if (previous.y >= centre.y + d) {
        p.y = centre.y + d;
        return side_north;
    }
    if (previous.y <= centre.y - d) {
        p.y = centre.y - d;
        return side_south;
    }
    if (previous.x >= centre.x + d) {
        p.x = centre.x + d;
        return side_east;
    }
    if (previous.x <= centre.x - d) {
        p.x = centre.x - d;
        return side_west;
    }
    // The previous position was already within the square, so there is no side to return to and
    // the point may move freely.
    return std::nullopt;
}

} // namespace

int object_half_size(std::uint16_t objet_bank, unsigned image) {
    // Banks are numbered from 1; bank 3 with image 2 gives 150.
    if (objet_bank < 1 || objet_bank > half_sizes.size()) {
        return 0;
    }
    const std::span<const int> row = half_sizes[objet_bank - 1u];
    return image < row.size() ? row[image] : 0;
}

PushOut push_out_of_objects(const Level& level, std::uint32_t sector, Vec2 previous, Vec2 proposed,
                            const ObjectImages* objects, std::optional<int> angle) {
    PushOut result{proposed, angle, false};
    if (sector >= level.sectors.size()) {
        return result;
    }
    const Sector& s = level.sectors[sector];
    for (std::size_t i = 0; i < s.entities.size(); ++i) {
        const Entity& entity = s.entities[i];
        const auto centre = world_vertex(s, entity.vertex);
        if ((entity.type & solid_object_mask) != solid_object_class || !centre) {
            continue;
        }
        const int d =
            object_half_size(level.objet_bank, image_of(entity, sector, i, level, objects));
        if (d == 0) {
            continue;
        }
        // The position carries the earlier pushes, while `previous` stays the start of the move
        // for all objects.
        if (const auto side = push_out_of_square(result.position, previous, *centre, d)) {
            result.pushed = true;
            if (result.angle) {
                result.angle = turn_away(*result.angle, *side);
            }
        }
    }
    return result;
}

} // namespace korvalen
