#pragma once

// layer: pure

// The interface pictures of the station's screens: the pickup animation, the compartment,
// locker and cabinet openings, the terminal doors, the inventory board with its supply panels
// (with Spanish and French copies whose painted labels are repainted), the glyph bank and the
// two interface fonts.

#include "formats/spr.hpp"
#include "interaction/hud_canvas.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace korvalen {

// The banks, in the order they are loaded and checked.
enum class InteractionBank : std::uint8_t {
    ChObj2,   // CH_OBJ2.SPR: compartment shelf coming forward
    ChObj3,   // CH_OBJ3.SPR: compartment doors
    Charme2,  // CHARME2.SPR: locker doors
    Charme3,  // CHARME3.SPR: the inventory board, its labels, supply panels and icons
    BPlan2,   // B_PLAN2.SPR: the glyph bank
    Charme,   // CHARME.SPR: locker closing
    ChObj4a,  // CH_OBJ4A.SPR: compartment closing
    Charme4a, // CHARME4A.SPR: locker rack coming forward
    InventA,  // INVENT_A.SPR: card slot
    InventT,  // INVENT_T.SPR: reader terminal door
    BPlan3,   // B_PLAN3.SPR: control panel door
    BCode,    // B_CODE.SPR: keypad door
    BPorte,   // B_PORTE.SPR: control panel cabinet
    ChLevel,  // CH_LEVEL.SPR: lift cabinet
};
inline constexpr std::size_t interaction_bank_count = 14;

std::string_view interaction_bank_file(InteractionBank bank);

// Roles of the inventory bank's images.
namespace inventory_image {
inline constexpr std::size_t board = 0;
inline constexpr std::size_t battery_label = 1;
inline constexpr std::size_t oxygen_label = 2;
inline constexpr std::size_t injectors_label = 3;
inline constexpr std::size_t cards_label = 4;
inline constexpr std::size_t first_supply = 6; // battery, oxygen, injector, card, bomb
inline constexpr std::size_t exit_label = 26;
} // namespace inventory_image

struct InteractionAssets {
    HudColors colors{}; // PAL_DI.PAL, opaque
    HudColors pickup_colors{};
    std::vector<std::vector<std::uint8_t>> pickup; // A_ARME.ANM, five 320x200 frames
    std::array<std::vector<SprImage>, interaction_bank_count> banks;
    // Copies of the inventory bank with the painted labels in Spanish and in French; empty when
    // the bank or the glyph bank is not the shape the repainting expects.
    std::vector<SprImage> inventory_spanish;
    std::vector<SprImage> inventory_french;
    std::vector<std::uint8_t> font_3x8; // TYPO_3X8.BIN
    std::vector<std::uint8_t> font_3x5; // TYPO_3X5.BIN

    const std::vector<SprImage>& bank(InteractionBank b) const {
        return banks[static_cast<std::size_t>(b)];
    }
    // The inventory bank for a language (language_spanish, language_french, else English).
    const std::vector<SprImage>& inventory(int language) const;
};

// Loads every interface picture from the data folder and checks them in a fixed order, throwing
// std::runtime_error with the first fault's message; the readers' own errors pass through.
InteractionAssets load_interaction_assets(const std::filesystem::path& data_folder);

// The Spanish (language_spanish) or French copy of an inventory bank, labels repainted with the
// glyph bank; empty when image 6 is not 71 x 25 or the first glyph not 5 x 9.
std::vector<SprImage> translated_inventory_bank(const std::vector<SprImage>& inventory,
                                                const std::vector<SprImage>& glyphs, int language);

} // namespace korvalen
