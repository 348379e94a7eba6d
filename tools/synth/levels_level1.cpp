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
    // The rest of the station's interfaces, each with what it needs: a security panel and a
    // controller reader in the generator room, and their cards and the mine in the supply room.
    b.add_wall_feature_anywhere(generator_room, Side::North,
                                reader(security_panel, texture::card_reader),
                                static_cast<std::uint16_t>(security_card_number << 8 | 1));
    b.add_wall_feature_anywhere(generator_room, Side::East,
                                reader(controller_reader, texture::control_panel),
                                controller_card_number);
    b.add_wall_feature_anywhere(supply_room, Side::North, reader(compartment, texture::compartment),
                                item_mine);
    b.add_wall_feature_anywhere(supply_room, Side::West, reader(compartment, texture::compartment),
                                item_card_base + item_security_card + security_card_number);
    b.add_wall_feature_anywhere(hub, Side::North, reader(compartment, texture::compartment),
                                item_card_base + item_door_card + controller_card_number);
    b.add_wall_feature_anywhere(lift_cabin, Side::South,
                                reader(elevator_reader, texture::elevator_reader), 1);
    b.add_wall_feature_anywhere(lift_cabin, Side::East, texture::light_lamp, 0);
}

// Enemies a new player meets, one of each kind of activation. Patrol targets are given in
// world coordinates here; the records store them relative to the sector origin.
struct EnemyPlan {
    std::size_t room;
    int x;
    int y;
    std::uint16_t activation;
    std::uint16_t hit_points;
    std::uint16_t direction; // half-degrees
    int target_x;
    int target_y;
};

constexpr std::uint16_t dormant = 0;
constexpr std::uint16_t awake = 1;
constexpr std::uint16_t waiting = 2;
constexpr std::uint16_t alerted = 3;

// clang-format off
constexpr EnemyPlan enemy_plans[] = {
    // In sight of the start, facing it; it only ever moves when shot.
    {arrival_hall, 1480, 1700, dormant, 6, 540, 1480, 1700},
    // Right behind the first door, in the polygon the player steps into: it attacks at once.
    {hub, 1300, 2180, awake, 8, 540, 1300, 2180},
    // Behind the second door of the start room; it wakes when that door opens, and meanwhile
    // walks from the far corner to the other polygon.
    {supply_room, 2450, 1200, waiting, 8, 360, 1950, 1650},
    // Walks across the control room while the player is elsewhere; chases in its room.
    {control_room, 2450, 1950, awake, 8, 360, 1950, 2450},
    // Comes for the player from the start, pushing the doors open on the way.
    {generator_room, 2400, 2780, alerted, 8, 540, 2400, 2780},
    {patrol_hall, 2800, 2000, awake, 8, 0, 3200, 2400},
    {patrol_hall, 3200, 2050, waiting, 8, 360, 2800, 2450},
    {security, 3900, 2400, waiting, 10, 540, 3700, 2000},
    {armoury, 1550, 3200, dormant, 6, 180, 1550, 3200},
};
// clang-format on

// Animated machines in sight of the start: displays pasted in, columns turning.
constexpr std::pair<int, int> machine_spots[] = {{1150, 1700}, {1650, 1720}};

// Off the lanes of the generator room's routes.
constexpr std::pair<int, int> generator_spot{2200, 3230};

std::vector<Keepout> room_keepouts(const LevelBuilder& b, std::size_t room) {
    const Rect& r = b.room(room);
    std::vector<Keepout> keepouts = approach_keepouts(b, room);
    const std::vector<Keepout> lanes = lane_keepouts(b, room);
    keepouts.insert(keepouts.end(), lanes.begin(), lanes.end());
    if (room == arrival_hall || room == lift_cabin) {
        keepouts.push_back(Keepout::around(r.x0 + 300, r.y0 + 300, 160));
    }
    for (const EnemyPlan& plan : enemy_plans) {
        keepouts.push_back(Keepout::around(plan.x, plan.y, 100));
        keepouts.push_back(Keepout::around(plan.target_x, plan.target_y, 60));
    }
    for (const auto& spot : machine_spots) {
        keepouts.push_back(Keepout::around(spot.first, spot.second, 100));
    }
    return keepouts;
}

void add_objects(LevelBuilder& b, SplitMix64& rng) {
    // Entity 0 of the generator room is the generator itself.
    b.add_entity(generator_room, generator_spot.first, generator_spot.second,
                 object_solid | objet1_generator);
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
            keepouts.push_back(Keepout::around(generator_spot.first, generator_spot.second, 150));
        }
        if (room != lift_cabin) {
            decorate_room(b, room, 1, rng, keepouts, room == supply_room ? 5 : 3);
        }
    }
}

void add_enemies(LevelBuilder& b) {
    for (const EnemyPlan& plan : enemy_plans) {
        EnemyRecord e;
        e.hit_points = plan.hit_points;
        e.activation = plan.activation;
        e.state = 6;
        e.polygon = enemy_polygon_unknown;
        e.direction = plan.direction;
        e.target_x = static_cast<std::uint16_t>(plan.target_x);
        e.target_y = static_cast<std::uint16_t>(plan.target_y);
        b.add_enemy(plan.room, plan.x, plan.y, e);
    }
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
