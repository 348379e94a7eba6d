#include "synth/content_catalog.hpp"
#include "synth/levels.hpp"
#include "synth/levels_internal.hpp"

#include <utility>

namespace korvalen::synth::detail {
namespace {

using namespace level1;

constexpr std::uint16_t plain_door = door_wall | texture::door;
constexpr std::uint16_t heavy_door = door_wall | texture::door_heavy;
constexpr std::uint16_t locked_door = door_wall | texture::door_locked;

std::uint16_t reader(std::uint16_t kind, std::uint16_t tex) {
    return static_cast<std::uint16_t>(kind | tex);
}

void add_rooms(LevelBuilder& b) {
    const struct {
        Rect rect;
        std::uint16_t wall;
    } rooms[] = {
        {{1000, 1000, 1800, 1800}, texture::panel},        // 0 arrival hall
        {{1000, 1800, 1800, 2600}, texture::panel_ribbed}, // 1 hub
        {{1800, 1800, 2600, 2600}, texture::panel_dark},   // 2 control room
        {{2600, 1800, 3400, 2600}, texture::panel_plate},  // 3 patrol hall
        {{1800, 1000, 2600, 1800}, texture::grate},        // 4 supply room
        {{1000, 2600, 1800, 3400}, texture::panel_plate},  // 5 armoury
        {{1800, 2600, 2600, 3400}, texture::grate_fine},   // 6 generator room
        {{2600, 2600, 3400, 3400}, texture::panel_ribbed}, // 7 stores
        {{3400, 1800, 4200, 2600}, texture::hazard},       // 8 security
        {{3400, 1000, 4200, 1800}, texture::panel_dark},   // 9 lift cabin
    };
    for (const auto& r : rooms) {
        b.add_room(r.rect, r.wall);
    }
}

std::uint16_t add_doors(LevelBuilder& b) {
    // The start position (local 300, 320 of the hall) looks straight at the first door.
    b.add_door(arrival_hall, hub, 0, plain_door, std::nullopt, 1300);
    b.add_door(arrival_hall, supply_room, 0, plain_door);
    b.add_door(hub, control_room, 0, plain_door);
    b.add_door(control_room, patrol_hall, 0, heavy_door);
    b.add_door(hub, armoury, 0, plain_door);
    b.add_door(armoury, generator_room, 0, heavy_door);
    b.add_door(generator_room, stores, 0, plain_door);
    b.add_door(control_room, generator_room, 0, plain_door);
    b.add_door(patrol_hall, security, 0, heavy_door);
    return b.add_door(security, lift_cabin, connection_locked_bit, locked_door);
}

void add_features(LevelBuilder& b, std::uint16_t locked_link) {
    using namespace wall_kind;
    b.add_wall_feature_anywhere(arrival_hall, Side::South,
                                reader(elevator_reader, texture::elevator_reader), 0);
    b.add_wall_feature_anywhere(arrival_hall, Side::West, texture::big_screen, 0);
    b.add_wall_feature_anywhere(hub, Side::West, texture::bar_display, 0);
    b.add_wall_feature_anywhere(hub, Side::East, texture::light_strip, 0);
    b.add_wall_feature_anywhere(control_room, Side::South,
                                reader(control_panel, texture::control_panel), 0);
    b.add_wall_feature_anywhere(control_room, Side::West, texture::twin_screens, 0);
    b.add_wall_feature_anywhere(patrol_hall, Side::North, texture::pipes, 0);
    b.add_wall_feature_anywhere(patrol_hall, Side::South, texture::window, 0);
    b.add_wall_feature_anywhere(supply_room, Side::South, reader(compartment, texture::compartment),
                                item_card_base + elevator_access_for_level(0));
    b.add_wall_feature_anywhere(supply_room, Side::East, reader(compartment, texture::compartment),
                                0x2001); // an injector
    b.add_wall_feature_anywhere(armoury, Side::West, reader(weapon_locker, texture::weapon_locker),
                                0x10C8); // weapon 1 with 200 rounds
    b.add_wall_feature_anywhere(armoury, Side::North, reader(weapon_locker, texture::weapon_locker),
                                0x3064);
    b.add_wall_feature_anywhere(stores, Side::North, reader(compartment, texture::compartment),
                                item_card_base + item_door_card + locked_door_card_number);
    b.add_wall_feature_anywhere(stores, Side::East, reader(compartment, texture::compartment),
                                0x1258); // an oxygen bottle of 600 seconds
    b.add_wall_feature_anywhere(stores, Side::South, reader(compartment, texture::compartment),
                                0x0384); // a full battery, 900 seconds
    b.add_wall_feature_anywhere(
        security, Side::East, reader(door_reader, texture::card_reader),
        static_cast<std::uint16_t>(locked_door_card_number << 8 | locked_link));
    b.add_wall_feature_anywhere(security, Side::North, texture::computer, 0);
    b.add_wall_feature_anywhere(lift_cabin, Side::South,
                                reader(elevator_reader, texture::elevator_reader), 1);
    b.add_wall_feature_anywhere(lift_cabin, Side::East, texture::light_lamp, 0);
}

// The last one stands in the arrival hall, in sight of the start.
constexpr std::pair<int, int> enemy_spots[] = {
    {2800, 2000}, {3200, 2050}, {3900, 2400}, {1550, 3200}, {1480, 1700}};

// Animated machines in sight of the start: displays pasted in, columns turning.
constexpr std::pair<int, int> machine_spots[] = {{1150, 1700}, {1650, 1720}};

std::vector<Keepout> room_keepouts(const LevelBuilder& b, std::size_t room) {
    const Rect& r = b.room(room);
    std::vector<Keepout> keepouts = approach_keepouts(b, room);
    if (room == arrival_hall || room == lift_cabin) {
        keepouts.push_back(Keepout::around(r.x0 + 300, r.y0 + 300, 160));
    }
    for (const auto& spot : enemy_spots) {
        keepouts.push_back(Keepout::around(spot.first, spot.second, 100));
    }
    for (const auto& spot : machine_spots) {
        keepouts.push_back(Keepout::around(spot.first, spot.second, 100));
    }
    return keepouts;
}

EnemyRecord enemy(std::uint16_t activation, std::uint16_t hp, std::uint16_t direction, int target_x,
                  int target_y) {
    EnemyRecord e;
    e.hit_points = hp;
    e.activation = activation;
    e.state = 6;
    e.polygon = enemy_polygon_unknown;
    e.direction = direction;
    e.target_x = static_cast<std::uint16_t>(target_x);
    e.target_y = static_cast<std::uint16_t>(target_y);
    return e;
}

void add_objects(LevelBuilder& b, SplitMix64& rng) {
    // Entity 0 of the generator room is the generator itself.
    b.add_entity(generator_room, 2200, 3000, object_solid | objet1_generator);
    b.add_entity(generator_room, 1950, 3250, object_plain | objet1_red_lamp, 150);
    b.add_entity(arrival_hall, 1150, 1150, object_plain | objet1_green_lamp, 150);
    b.add_entity(hub, 1650, 2450, object_plain | objet1_red_lamp, 150);
    b.add_entity(stores, 3250, 2750, object_plain | objet1_drop, 200);
    b.add_entity(arrival_hall, machine_spots[0].first, machine_spots[0].second,
                 object_solid | objet1_display_machine);
    b.add_entity(arrival_hall, machine_spots[1].first, machine_spots[1].second,
                 object_solid | object_mirrored | objet1_turning_machine);
    for (std::size_t room = 0; room < sector_count; ++room) {
        std::vector<Keepout> keepouts = room_keepouts(b, room);
        if (room == generator_room) {
            keepouts.push_back(Keepout::around(2200, 3000, 150));
        }
        if (room != lift_cabin) {
            decorate_room(b, room, 1, rng, keepouts, room == supply_room ? 5 : 3);
        }
    }
}

void add_enemies(LevelBuilder& b) {
    const auto at = [](std::size_t i) { return enemy_spots[i]; };
    b.add_enemy(patrol_hall, at(0).first, at(0).second, enemy(1, 8, 0, 3200, 2400));
    b.add_enemy(patrol_hall, at(1).first, at(1).second, enemy(2, 8, 360, 2800, 2450));
    b.add_enemy(security, at(2).first, at(2).second, enemy(2, 10, 540, 3700, 2000));
    b.add_enemy(armoury, at(3).first, at(3).second, enemy(0, 6, 180, 1550, 3200));
    b.add_enemy(arrival_hall, at(4).first, at(4).second, enemy(0, 6, 540, 1480, 1200));
    b.add_generator_slot();
    b.add_generator_slot();
}

} // namespace

Level make_level1(std::uint64_t seed) {
    LevelBuilder b(level_pal_bank(0), level_dalle_bank(0), level_objet_bank(0), level_mons_bank(0));
    add_rooms(b);
    b.require_local_point(arrival_hall, new_game_start.x, new_game_start.y);
    b.require_local_point(lift_cabin, elevator_sets[1].arrival_x, elevator_sets[1].arrival_y);
    const std::uint16_t locked_link = add_doors(b);
    add_features(b, locked_link);
    SplitMix64 rng = SplitMix64(seed).fork(1);
    add_objects(b, rng);
    add_enemies(b);
    b.header().generator_hit_points = generator_hit_points;
    b.header().generator_sectors = {static_cast<std::uint16_t>(generator_room)};
    return b.build();
}

} // namespace korvalen::synth::detail
