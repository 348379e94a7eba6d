#include "interaction/tints.hpp"

#include <gtest/gtest.h>

namespace korvalen {
namespace {

// Sector 1 at (1000, 2000) holds a decoration, a solid lamp that does not count, then the lamp.
Level lamp_level(std::uint16_t lamp_kind, std::uint16_t objet_bank = 1) {
    Level level;
    level.objet_bank = objet_bank;
    Sector empty;
    Sector room;
    room.origin_x = 1000;
    room.origin_y = 2000;
    room.vertices = {{100, 100}, {300, 300}, {500, 500}};
    room.entities = {{0, 0x4005, 0, 0}, {1, 0x1002, 0, 0}, {2, lamp_kind, 150, 0}};
    level.sectors = {empty, room};
    return level;
}

TEST(LightTint, TheFirstLampOfTheSectorTintsByDistance) {
    const struct {
        const char* name;
        std::uint16_t lamp;
        Vec2 at;
        bool enabled;
        std::uint16_t objet_bank;
        std::uint32_t sector;
        Tint tint;
    } cases[] = {
        {"red lamp, on it", 0x4002, {1500, 2500}, true, 1, 1, {80, 63, 0, 0, false}},
        {"green lamp, on it", 0x4003, {1500, 2500}, true, 1, 1, {80, 0, 63, 0, false}},
        {"at 150", 0x4002, {1650.9, 2400}, true, 1, 1, {5, 63, 0, 0, false}},
        {"truncated to 159", 0x4002, {1659.9, 2500}, true, 1, 1, {1, 63, 0, 0, false}},
        {"at 160", 0x4002, {1500, 2660}, true, 1, 1, {}},
        {"coloured lights off", 0x4002, {1500, 2500}, false, 1, 1, {}},
        {"another object bank", 0x4002, {1500, 2500}, true, 2, 1, {}},
        {"another sector", 0x4002, {1500, 2500}, true, 1, 0, {}},
        {"no such sector", 0x4002, {1500, 2500}, true, 1, 7, {}},
        {"not a lamp", 0x4004, {1500, 2500}, true, 1, 1, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(light_tint(lamp_level(c.lamp, c.objet_bank), c.sector, c.at, c.enabled), c.tint)
            << c.name;
    }
}

} // namespace
} // namespace korvalen
