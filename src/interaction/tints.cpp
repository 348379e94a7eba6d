// layer: pure
#include "interaction/tints.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace korvalen {
namespace {

constexpr std::uint16_t lamp_kind_mask = 0x3000;
constexpr std::uint16_t red_lamp = 2;
constexpr std::uint16_t green_lamp = 3;
constexpr long lamp_reach = 160;

bool is_lamp(const Entity& entity) {
    const std::uint16_t kind = entity.type & 0xFFu;
    return (entity.type & lamp_kind_mask) == 0 && (kind == red_lamp || kind == green_lamp);
}

long truncated(double value) {
    return std::isfinite(value) ? static_cast<long>(std::clamp(value, -1e9, 1e9)) : 0;
}

} // namespace

Tint light_tint(const Level& level, std::uint32_t sector, Vec2 position, bool enabled) {
    if (!enabled || level.objet_bank != 1 || sector >= level.sectors.size()) {
        return {};
    }
    const Sector& here = level.sectors[sector];
    const auto lamp = std::find_if(here.entities.begin(), here.entities.end(), is_lamp);
    if (lamp == here.entities.end() || lamp->vertex >= here.vertices.size()) {
        return {};
    }
    const Point16 point = here.vertices[lamp->vertex];
    const long dx = std::labs(truncated(position.x) - (long{here.origin_x} + point.x));
    const long dy = std::labs(truncated(position.y) - (long{here.origin_y} + point.y));
    const long d = std::max(dx, dy);
    if (d >= lamp_reach) {
        return {};
    }
    const bool red = (lamp->type & 0xFFu) == red_lamp;
    return {static_cast<int>(80 - d / 2), red ? 63 : 0, red ? 0 : 63, 0, false};
}

} // namespace korvalen
