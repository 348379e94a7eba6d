#pragma once

#include <array>
#include <cstdint>
#include <span>

// What the synthetic pictures mean, shared by the level layouts and the content painters.
namespace korvalen::synth {

// Wall texture numbers of every DALLE bank we write (all below 35, so the short bank 5 holds
// them too). 11, 12 and 13 are the panels the wall animation pastes over.
namespace texture {
inline constexpr std::uint16_t panel = 0;
inline constexpr std::uint16_t panel_dark = 1;
inline constexpr std::uint16_t panel_ribbed = 2;
inline constexpr std::uint16_t panel_plate = 3;
inline constexpr std::uint16_t grate = 4;
inline constexpr std::uint16_t grate_fine = 5;
inline constexpr std::uint16_t light_strip = 6;
inline constexpr std::uint16_t light_lamp = 7;
inline constexpr std::uint16_t door = 8;
inline constexpr std::uint16_t door_heavy = 9;
inline constexpr std::uint16_t door_locked = 10;
inline constexpr std::uint16_t bar_display = 11;
inline constexpr std::uint16_t twin_screens = 12;
inline constexpr std::uint16_t big_screen = 13;
inline constexpr std::uint16_t elevator_reader = 14;
inline constexpr std::uint16_t compartment = 15;
inline constexpr std::uint16_t weapon_locker = 16;
inline constexpr std::uint16_t card_reader = 17;
inline constexpr std::uint16_t security_panel = 18;
inline constexpr std::uint16_t control_panel = 19;
inline constexpr std::uint16_t pipes = 20;
inline constexpr std::uint16_t hazard = 21;
inline constexpr std::uint16_t vent = 22;
inline constexpr std::uint16_t window = 23;
inline constexpr std::uint16_t computer = 24;
inline constexpr std::uint16_t first_variant = 25; // 25..34 and, in 54-texture banks, beyond
} // namespace texture

// Interactive wall kinds (high byte of the wall type word).
namespace wall_kind {
inline constexpr std::uint16_t elevator_reader = 0x3000;
inline constexpr std::uint16_t weapon_locker = 0x3100;
inline constexpr std::uint16_t compartment = 0x3200;
inline constexpr std::uint16_t door_reader = 0x3300;
inline constexpr std::uint16_t security_panel = 0x3400;
inline constexpr std::uint16_t controller_reader = 0x3500;
inline constexpr std::uint16_t control_panel = 0x3600;
} // namespace wall_kind

inline constexpr std::uint16_t door_wall = 0x1000;

// Object entity classes: 0x4000 stands in the way of nothing, 0x5000 is solid.
inline constexpr std::uint16_t object_plain = 0x4000;
inline constexpr std::uint16_t object_solid = 0x5000;
inline constexpr std::uint16_t object_mirrored = 0x0200;

// World heights of the object images per OBJET bank 1..10; 0 means the image is not shown.
// clang-format off
inline constexpr std::array<std::uint16_t, 22> objet_heights_1{100, 80, 50, 50, 255, 255, 150, 80, 60, 165, 255, 255, 50, 35, 10, 255, 255, 255, 150, 255, 150, 150};
inline constexpr std::array<std::uint16_t, 21> objet_heights_2{100, 80, 35, 10, 270, 255, 150, 270, 80, 150, 150, 150, 270, 50, 150, 270, 60, 270, 270, 100, 60};
inline constexpr std::array<std::uint16_t, 29> objet_heights_3{100, 80, 270, 60, 100, 20, 40, 270, 270, 270, 270, 270, 60, 180, 270, 270, 270, 270, 270, 270, 150, 100, 90, 90, 90, 90, 90, 90, 90};
inline constexpr std::array<std::uint16_t, 30> objet_heights_4{100, 80, 270, 100, 150, 80, 150, 270, 60, 120, 80, 10, 35, 60, 100, 20, 40, 270, 270, 270, 150, 270, 0, 0, 0, 0, 150, 150, 150, 150};
inline constexpr std::array<std::uint16_t, 14> objet_heights_5{100, 80, 270, 150, 100, 180, 180, 270, 150, 270, 150, 270, 270, 270};
inline constexpr std::array<std::uint16_t, 31> objet_heights_6{100, 80, 10, 35, 100, 20, 40, 270, 270, 270, 270, 50, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 270, 270, 150, 270, 270, 270, 180, 190};
inline constexpr std::array<std::uint16_t, 27> objet_heights_7{100, 80, 10, 35, 50, 270, 270, 270, 270, 60, 60, 270, 270, 270, 150, 100, 100, 270, 270, 270, 180, 150, 100, 20, 40, 150, 270};
inline constexpr std::array<std::uint16_t, 23> objet_heights_8{100, 80, 120, 80, 150, 180, 270, 150, 60, 270, 150, 100, 20, 40, 10, 35, 50, 270, 270, 270, 270, 270, 270};
inline constexpr std::array<std::uint16_t, 27> objet_heights_9{270, 250, 270, 150, 150, 120, 270, 150, 270, 270, 270, 270, 180, 180, 180, 180, 180, 270, 270, 180, 180, 180, 180, 180, 180, 180, 180};
inline constexpr std::array<std::uint16_t, 19> objet_heights_10{270, 270, 270, 270, 270, 270, 130, 270, 150, 180, 180, 250, 270, 150, 270, 270, 270, 100, 270};

// Half-sizes of the solid objects (push-out boxes), same indexing.
inline constexpr std::array<std::uint16_t, 22> objet_half_1{200, 200, 200, 200, 80, 80, 80, 0, 0, 80, 80, 80, 0, 0, 0, 80, 80, 80, 80, 80, 80, 150};
inline constexpr std::array<std::uint16_t, 21> objet_half_2{200, 200, 0, 0, 100, 80, 80, 80, 100, 100, 100, 100, 80, 0, 80, 150, 0, 80, 80, 100, 0};
inline constexpr std::array<std::uint16_t, 29> objet_half_3{200, 200, 150, 0, 0, 0, 0, 80, 80, 100, 100, 80, 0, 150, 80, 80, 80, 80, 80, 80, 100, 100, 0, 0, 0, 0, 0, 0, 0};
inline constexpr std::array<std::uint16_t, 30> objet_half_4{200, 200, 80, 80, 100, 0, 80, 80, 0, 100, 80, 0, 0, 0, 0, 0, 0, 80, 80, 80, 100, 100, 0, 0, 0, 0, 80, 80, 80, 80};
inline constexpr std::array<std::uint16_t, 14> objet_half_5{200, 200, 100, 100, 100, 80, 80, 80, 150, 80, 100, 80, 100, 100};
inline constexpr std::array<std::uint16_t, 31> objet_half_6{200, 200, 0, 0, 0, 0, 0, 80, 80, 80, 80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 150, 100, 80, 80, 80, 100, 100};
inline constexpr std::array<std::uint16_t, 27> objet_half_7{200, 200, 0, 0, 0, 150, 80, 80, 80, 0, 0, 100, 80, 80, 100, 80, 0, 150, 100, 80, 80, 100, 0, 0, 0, 80, 80};
inline constexpr std::array<std::uint16_t, 23> objet_half_8{200, 200, 100, 80, 80, 80, 80, 80, 0, 100, 80, 0, 0, 0, 0, 0, 0, 80, 100, 100, 80, 100, 80};
inline constexpr std::array<std::uint16_t, 27> objet_half_9{80, 80, 80, 80, 80, 100, 100, 100, 80, 100, 100, 120, 100, 100, 100, 100, 100, 80, 80, 100, 100, 100, 100, 100, 100, 100, 100};
inline constexpr std::array<std::uint16_t, 19> objet_half_10{120, 100, 100, 80, 100, 80, 100, 80, 100, 100, 100, 120, 100, 100, 80, 120, 100, 80, 120};
// clang-format on

inline std::span<const std::uint16_t> objet_heights(int bank) {
    switch (bank) {
    case 1:
        return objet_heights_1;
    case 2:
        return objet_heights_2;
    case 3:
        return objet_heights_3;
    case 4:
        return objet_heights_4;
    case 5:
        return objet_heights_5;
    case 6:
        return objet_heights_6;
    case 7:
        return objet_heights_7;
    case 8:
        return objet_heights_8;
    case 9:
        return objet_heights_9;
    case 10:
        return objet_heights_10;
    default:
        return {};
    }
}

inline std::span<const std::uint16_t> objet_half_sizes(int bank) {
    switch (bank) {
    case 1:
        return objet_half_1;
    case 2:
        return objet_half_2;
    case 3:
        return objet_half_3;
    case 4:
        return objet_half_4;
    case 5:
        return objet_half_5;
    case 6:
        return objet_half_6;
    case 7:
        return objet_half_7;
    case 8:
        return objet_half_8;
    case 9:
        return objet_half_9;
    case 10:
        return objet_half_10;
    default:
        return {};
    }
}

// In OBJET1 (the only bank whose levels get coloured lights), images 2 and 3 are the red and
// the green lamp; image 21 is the generator machine; image 14 a falling drop.
inline constexpr std::uint16_t objet1_red_lamp = 2;
inline constexpr std::uint16_t objet1_green_lamp = 3;
inline constexpr std::uint16_t objet1_generator = 21;
inline constexpr std::uint16_t objet1_drop = 14;
inline constexpr std::uint16_t objet1_turning_machine = 4;  // its columns turn
inline constexpr std::uint16_t objet1_display_machine = 17; // displays are pasted into it

// Enemy banks: exact image count per bank 1..9.
inline constexpr std::array<int, 10> mons_image_counts{0, 20, 18, 16, 16, 16, 16, 20, 18, 10};

// Item codes held in compartments and lockers.
inline constexpr std::uint16_t item_card_base = 0x3000;
inline constexpr std::uint16_t item_door_card = 0x1000; // card type 1, plus its number
inline constexpr std::uint16_t item_mine = 0x6064;      // the bomb
// Level 1's security panel and controller reader and the numbers of their cards.
inline constexpr std::uint16_t security_card_number = 9;
inline constexpr std::uint16_t controller_card_number = 5;
inline constexpr std::uint16_t item_security_card = 0x2000; // card type 2, plus its number
inline constexpr std::uint16_t item_empty = 0xFFFF;

} // namespace korvalen::synth
