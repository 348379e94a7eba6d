#pragma once

#include "formats/level.hpp"
#include "world/geometry.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace korvalen {

// The animated object images of a level, as far as push-out needs them: objects change size as
// they animate or break. `current_image` answers for (sector, entity index) when an instance
// exists for that entity.
struct ObjectImages {
    std::uint16_t bank = 0;
    std::function<std::optional<unsigned>(std::uint64_t sector, std::uint64_t entity)>
        current_image;
};

// Half the side of the square that a solid object of `image` fills, 0 when it fills none.
int object_half_size(std::uint16_t objet_bank, unsigned image);

struct PushOut {
    Vec2 position;
    std::optional<int> angle; // half-degrees 0..719, turned away after each push
    bool pushed = false;
};

// Keeps `proposed` out of the solid objects of the sector, pushing it back to the side of the
// object's square that `previous` was on. A given angle (enemies) turns by 80 half-degrees away
// from each side it was pushed out of.
PushOut push_out_of_objects(const Level& level, std::uint32_t sector, Vec2 previous, Vec2 proposed,
                            const ObjectImages* objects = nullptr,
                            std::optional<int> angle = std::nullopt);

} // namespace korvalen
