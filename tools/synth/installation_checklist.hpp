/*
 * Holds constant tables that tie file names to the counts, sizes and anchor rules their contents
 * must meet. The file name is the link between tables: MAP.SPR is listed as required and has its
 * image rule further down, so a renamed or added file has to be changed in each table that names
 * it. Image sizes sit in arrays of their own, declared ahead of the rules that refer to them. The
 * rules are filled in by position, so a field inserted in the middle of a struct shifts the values
 * after it.
 */
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// The kit's checklist: every file of an installation and what the engine's loaders demand of
// it. The writers build to this table and the self-check reads every file back against it.
namespace korvalen::synth::checklist {

// The 96 data files that must exist, in the order the installation check visits them.
inline constexpr std::array<std::string_view, 96> required_data_files{
    "CASQUE.SPR",   "GOUTTE.SPR",   "ADALLE.SPR",   "CONCEPT.PAL",  "CONCEPT.SPR",  "CONCEPT.ANM",
    "TITRE.ANM",    "MAP.SPR",      "BOUSSOLE.SPR", "PAL_DI.PAL",   "TYPO_3X8.BIN", "PSEQ1.ANM",
    "PSEQ2_1.VGA",  "PSEQ2_2.VGA",  "PSEQ2_3.SPR",  "PSEQ3.ANM",    "PSEQ4.ANM",    "PSEQ6_1.ANM",
    "PSEQ6_2.SPR",  "PSEQ7_1.VGA",  "PSEQ7_2.SPR",  "PSEQ8.ANM",    "PSEQ10_1.VGA", "PSEQ10_2.SPR",
    "PSEQ10_3.SPR", "PSEQ11_1.VGA", "PSEQ11_2.SPR", "PSEQ12_1.VGA", "PSEQ12_2.SPR", "PSEQ14_1.VGA",
    "PSEQ14_2.VGA", "PSEQ14_3.SPR", "CON_VUET.SPR", "BANK.DSS",     "BARGE2.DSS",   "CABINE.DSS",
    "RADAR.DSS",    "LABO.DSS",     "ALARME1.DSS",  "ALARME4.DSS",  "TOUCHE.DSS",   "OXYGENE.DSS",
    "EXPLO.DSS",    "FSEQ1.ANM",    "FSEQ2_1.VGA",  "FSEQ2_2.SPR",  "FSEQ3.ANM",    "FSEQ4_1.VGA",
    "FSEQ4_2.SPR",  "FSEQ5.ANM",    "FSEQ6.ANM",    "MONSTRE.DSS",  "VENT.DSS",     "A_LEVEL.VGA",
    "A_LEVEL.SPR",  "NAV_INTE.VGA", "NAV_HANG.VGA", "NAV_SEQ3.ANM", "NAV_SEQ4.ANM", "NAV_SEQ7.ANM",
    "NAV_SEQ8.ANM", "ARR_BASE.ANM", "VAIS_EXP.ANM", "ALARME3.DSS",  "DEPART.DSS",   "BARGE1.DSS",
    "NAV_INST.SPR", "NAV_INS2.SPR", "NAV_SEQ2.SPR", "INBASE.SPR",   "MORT0.VGA",    "MORT0.SPR",
    "MORT1.ANM",    "GAMEOVER.VGA", "TYPOOVER.SPR", "CON_VUE.VGA",  "CON_ECR1.VGA", "CON_ECR2.VGA",
    "CON_VISA.SPR", "A_ARME.ANM",   "CH_OBJ2.SPR",  "CH_OBJ3.SPR",  "CHARME2.SPR",  "CHARME3.SPR",
    "B_PLAN2.SPR",  "CHARME.SPR",   "CH_OBJ4A.SPR", "CHARME4A.SPR", "INVENT_A.SPR", "INVENT_T.SPR",
    "B_PORTE.SPR",  "B_PLAN3.SPR",  "CH_LEVEL.SPR", "B_CODE.SPR",   "TYPO_3X5.BIN", "BOMBE.SPR"};

// Loaded by the presentation although the installation check does not ask for them.
inline constexpr std::array<std::string_view, 5> presentation_cards{
    "PRESENTE.VGA", "WHO1.VGA", "WHO2.VGA", "WHO3.VGA", "WHO4.VGA"};

// Size wanted for one image, found by its position in the bank counted from 0. {19, 31, 41} means
// that image 19 is 31 pixels wide and 41 high.
struct ImageSize {
    int index = 0;
    int width = 0;
    int height = 0;
};

// Limits on every image of a bank; 0 means no limit of that kind.
struct SprRule {
    std::string_view file;
    // The default of 1 rules out a bank without images.
    int min_images = 1;
    // Equal minimum and maximum fix the count: 86 and 86 for CASQUE.SPR. CONCEPT.SPR has 1 and 0,
    // so it may hold one image or more.
    int max_images = 0; // 0: no upper bound
    // The defaults of 320 by 200 let an image fill the screen. CASQUE.SPR and GOUTTE.SPR lower the
    // height to 150.
    int max_width = 320;
    int max_height = 200;
    bool zero_anchors = false; // drawn top-left, offsets must be 0
    // Asks that the anchors of the images lie within the image. No rule in the tables sets this
    // together with zero_anchors.
    bool anchors_inside = false;
    // A view that owns nothing, so it must refer to an array that lives as long as the rule, such
    // as the constants below. Images that are not listed are held just to the maximum width and
    // height, and an empty span fixes no single image.
    std::span<const ImageSize> sizes{};
    // Words for a human reader on where the file is used. The limits are in the other fields.
    std::string_view user{};
};

// clang-format off
inline constexpr ImageSize casque_sizes[] = {
    {0, 1, 150}, {1, 320, 50}, {2, 60, 10}, {3, 60, 10}, {4, 46, 29}, {5, 46, 29}, {6, 46, 29},
    {7, 46, 29}, {8, 46, 29}, {9, 46, 29}, {10, 46, 29}, {11, 46, 29}, {12, 46, 29},
    {13, 5, 5}, {14, 3, 3}, {15, 1, 1}, {16, 43, 10}, {17, 43, 10}, {18, 43, 10}, {19, 31, 41},
    {20, 9, 19}, {21, 9, 19}, {22, 11, 21}, {23, 11, 21}, {24, 11, 15}, {25, 13, 9},
    {26, 3, 6}, {27, 3, 6}, {28, 3, 6}, {29, 3, 6}, {30, 3, 6}, {31, 3, 6}, {32, 3, 6},
    {33, 3, 6}, {34, 3, 6}, {35, 3, 6}, {36, 18, 38}, {37, 7, 10}, {38, 5, 17}};
// All 20 images are fixed, in four runs of equal size: 0 to 3, 4 to 11, 12 to 17, and 18 to 19.
// Together they cover 4712 + 3264 + 1530 + 222 = 9728 pixels. At one byte a pixel that is the bulk
// of the 9972 bytes named in the rule, so a changed size would change that figure too.
inline constexpr ImageSize adalle_sizes[] = {
    {0, 38, 31}, {1, 38, 31}, {2, 38, 31}, {3, 38, 31}, {4, 24, 17}, {5, 24, 17}, {6, 24, 17},
    {7, 24, 17}, {8, 24, 17}, {9, 24, 17}, {10, 24, 17}, {11, 24, 17}, {12, 15, 17},
    {13, 15, 17}, {14, 15, 17}, {15, 15, 17}, {16, 15, 17}, {17, 15, 17}, {18, 37, 3},
    {19, 37, 3}};
// Between the large image 0 and the small image 9, odd positions are 7 by 7 and even ones 6 by 6.
inline constexpr ImageSize boussole_sizes[] = {
    {0, 32, 32}, {1, 7, 7}, {2, 6, 6}, {3, 7, 7}, {4, 6, 6}, {5, 7, 7}, {6, 6, 6}, {7, 7, 7},
    {8, 6, 6}, {9, 3, 3}};
// The row is the weapon number, so ARME3.SPR is held to arme_sizes[3] and the rows must stay in
// weapon order. Image 0 is 57 by 30 in all six rows. The others differ: image 1 is 25 by 28 for
// weapon 0 and 27 by 50 for weapon 3.
inline constexpr ImageSize arme_sizes[6][4] = {
    {{0, 57, 30}, {1, 25, 28}, {2, 14, 11}, {3, 21, 21}},
    {{0, 57, 30}, {1, 33, 37}, {2, 13, 12}, {3, 21, 21}},
    {{0, 57, 30}, {1, 26, 34}, {2, 13, 13}, {3, 27, 27}},
    {{0, 57, 30}, {1, 27, 50}, {2, 14, 21}, {3, 21, 21}},
    {{0, 57, 30}, {1, 46, 33}, {2, 28, 18}, {3, 37, 37}},
    {{0, 57, 30}, {1, 25, 47}, {2, 15, 25}, {3, 25, 24}}};
// Fixes the first image of a bank and leaves the rest to the general limits, which lets banks with
// different image counts share it.
inline constexpr ImageSize panel_first[] = {{0, 196, 100}};
// Positions count from 0, so this is the thirteenth image. It suits banks of at least 13 images:
// CH_OBJ3.SPR has 31 and CHARME2.SPR has 26.
inline constexpr ImageSize panel_twelfth[] = {{12, 196, 100}};
// Position 5 and positions 11 to 25 are left out on purpose of the list, so they meet just the
// general limits. Position 26 is the last of the 27 images in CHARME3.SPR.
inline constexpr ImageSize inventory_board[] = {
    {0, 184, 180}, {1, 40, 18}, {2, 40, 9}, {3, 40, 18}, {4, 40, 18}, {6, 71, 25}, {7, 71, 25},
    {8, 71, 25}, {9, 71, 25}, {10, 71, 25}, {26, 40, 9}};
// The three banks that share this hold one image each, so it describes them whole.
inline constexpr ImageSize terminal_door[] = {{0, 196, 128}};
// Of the 76 glyphs in B_PLAN2.SPR this fixes the first at 5 by 9. The widths of the others stay
// open.
inline constexpr ImageSize glyph_first[] = {{0, 5, 9}};
// The one image of A_LEVEL.SPR, whose rule also demands zero offsets.
inline constexpr ImageSize lift_cabin[] = {{0, 97, 105}};
// clang-format on

inline constexpr std::array<SprRule, 45> spr_rules{{
    // HUD (helmet panel and its font, images 42..85 are 10 high), drops, weapons.
    {"CASQUE.SPR", 86, 86, 320, 150, false, false, casque_sizes, "HUD, menu and credits font"},
    {"GOUTTE.SPR", 16, 16, 320, 150, false, false, {}, "HUD visor drops"},
    {"ARME0.SPR", 4, 4, 320, 200, false, false, arme_sizes[0], "HUD weapon 0"},
    {"ARME1.SPR", 4, 4, 320, 200, false, false, arme_sizes[1], "HUD weapon 1"},
    {"ARME2.SPR", 4, 4, 320, 200, false, false, arme_sizes[2], "HUD weapon 2"},
    {"ARME3.SPR", 4, 4, 320, 200, false, false, arme_sizes[3], "HUD weapon 3"},
    {"ARME4.SPR", 4, 4, 320, 200, false, false, arme_sizes[4], "HUD weapon 4"},
    {"ARME5.SPR", 4, 4, 320, 200, false, false, arme_sizes[5], "HUD weapon 5"},
    {"BALLE0.SPR", 4, 4, 320, 200, false, false, {}, "shots of weapon 0"},
    {"BALLE1.SPR", 4, 4, 320, 200, false, false, {}, "shots of weapon 1"},
    {"BALLE2.SPR", 4, 4, 320, 200, false, false, {}, "shots of weapon 2"},
    {"BALLE3.SPR", 4, 4, 320, 200, false, false, {}, "shots of weapon 3"},
    {"BALLE4.SPR", 4, 4, 320, 200, false, false, {}, "shots of weapon 4"},
    {"BALLE5.SPR", 6, 6, 320, 200, false, false, {}, "shots of weapon 5"},
    {"BOMBE.SPR", 3, 3, 320, 200, false, false, {}, "bomb countdown and blast"},
    {"ADALLE.SPR", 20, 20, 320, 200, false, false, adalle_sizes, "wall animation, 9972 bytes"},
    // Map and compass.
    {"MAP.SPR", 30, 30, 320, 200, false, false, {}, "one plan per zone"},
    {"BOUSSOLE.SPR", 10, 10, 320, 200, false, false, boussole_sizes, "compass"},
    // Interaction screens: every image with its anchors inside it.
    {"CH_OBJ2.SPR", 10, 10, 320, 200, false, true, panel_first, "interaction"},
    {"CH_OBJ3.SPR", 31, 31, 320, 200, false, true, panel_twelfth, "interaction"},
    {"CHARME2.SPR", 26, 26, 320, 200, false, true, panel_twelfth, "interaction"},
    {"CHARME3.SPR", 27, 27, 320, 200, false, true, inventory_board, "inventory board"},
    {"B_PLAN2.SPR", 76, 76, 320, 200, false, true, glyph_first, "interface glyphs"},
    {"CHARME.SPR", 5, 5, 320, 200, false, true, panel_first, "interaction"},
    {"CH_OBJ4A.SPR", 5, 5, 320, 200, false, true, panel_first, "interaction"},
    {"CHARME4A.SPR", 10, 10, 320, 200, false, true, panel_first, "interaction"},
    {"INVENT_A.SPR", 10, 10, 320, 200, false, true, panel_first, "interaction"},
    {"INVENT_T.SPR", 1, 1, 320, 200, false, true, terminal_door, "terminal door"},
    {"B_PLAN3.SPR", 1, 1, 320, 200, false, true, terminal_door, "terminal door"},
    {"B_CODE.SPR", 1, 1, 320, 200, false, true, terminal_door, "terminal door"},
    {"B_PORTE.SPR", 12, 12, 320, 200, false, true, panel_first, "cabinet opening"},
    {"CH_LEVEL.SPR", 11, 11, 320, 200, false, true, panel_first, "cabinet opening"},
    // Cinematics.
    {"CONCEPT.SPR", 1, 0, 320, 200, false, false, {}, "presentation logo (image 0)"},
    {"PSEQ2_3.SPR", 37, 37, 320, 200, false, false, {}, "introduction"},
    {"PSEQ6_2.SPR", 4, 4, 320, 200, false, false, {}, "introduction"},
    {"PSEQ7_2.SPR", 7, 7, 320, 200, false, false, {}, "introduction"},
    {"PSEQ10_2.SPR", 7, 7, 320, 200, false, false, {}, "introduction"},
    {"PSEQ10_3.SPR", 2, 2, 320, 200, false, false, {}, "introduction"},
    {"PSEQ11_2.SPR", 1, 1, 320, 200, false, false, {}, "introduction"},
    {"PSEQ12_2.SPR", 9, 9, 320, 200, false, false, {}, "introduction"},
    {"PSEQ14_3.SPR", 5, 5, 320, 200, false, false, {}, "introduction"},
    {"CON_VUET.SPR", 76, 76, 320, 200, false, false, {}, "console font"},
    {"CON_VISA.SPR", 78, 78, 320, 200, false, false, {}, "page font, figure, level bar"},
    {"A_LEVEL.SPR", 1, 1, 320, 200, true, false, lift_cabin, "elevator cabin"},
    {"MORT0.SPR", 6, 6, 320, 200, false, false, {}, "death figure"},
}};

// Same kind of rule as spr_rules but in an array of its own, so a loop over spr_rules alone, like
// the one in write_interface, passes these by. TYPOOVER.SPR differs from the other six: it may
// have more than its 69 images, and its offsets need not be 0.
inline constexpr std::array<SprRule, 7> more_spr_rules{{
    {"TYPOOVER.SPR", 69, 0, 320, 200, false, false, {}, "game-over font"},
    {"NAV_INST.SPR", 69, 69, 320, 200, true, false, {}, "shuttle log font"},
    {"NAV_INS2.SPR", 89, 89, 320, 200, true, false, {}, "shuttle instruments"},
    {"NAV_SEQ2.SPR", 16, 16, 320, 200, true, false, {}, "hangar lamps"},
    {"INBASE.SPR", 7, 7, 320, 200, true, false, {}, "landing"},
    {"FSEQ2_2.SPR", 7, 7, 320, 200, true, false, {}, "ending"},
    {"FSEQ4_2.SPR", 13, 13, 320, 200, true, false, {}, "ending"},
}};

// Full-screen pictures: ".VGA" files hold one frame; 0 frames here means any count 1..1000.
struct AnmRule {
    std::string_view file;
    // A value above 0 is the exact count, so NAV_SEQ3.ANM has to hold 61 frames. An entry that
    // leaves the field out gets the open range.
    int frames = 0;
};

// The five presentation cards have rules here although required_data_files does not list them. The
// declared 42 must grow with the list. Too many entries do not compile, but a size larger than the
// list does, and it leaves entries with an empty name at the end.
inline constexpr std::array<AnmRule, 42> anm_rules{{
    {"CONCEPT.ANM", 24},  {"TITRE.ANM", 18},    {"PRESENTE.VGA", 1},  {"WHO1.VGA", 1},
    {"WHO2.VGA", 1},      {"WHO3.VGA", 1},      {"WHO4.VGA", 1},      {"PSEQ1.ANM", 0},
    {"PSEQ2_1.VGA", 1},   {"PSEQ2_2.VGA", 1},   {"PSEQ3.ANM", 0},     {"PSEQ4.ANM", 0},
    {"PSEQ6_1.ANM", 0},   {"PSEQ7_1.VGA", 1},   {"PSEQ8.ANM", 0},     {"PSEQ10_1.VGA", 1},
    {"PSEQ11_1.VGA", 1},  {"PSEQ12_1.VGA", 1},  {"PSEQ14_1.VGA", 1},  {"PSEQ14_2.VGA", 1},
    {"FSEQ1.ANM", 16},    {"FSEQ2_1.VGA", 1},   {"FSEQ3.ANM", 12},    {"FSEQ4_1.VGA", 1},
    {"FSEQ5.ANM", 52},    {"FSEQ6.ANM", 12},    {"NAV_INTE.VGA", 1},  {"NAV_HANG.VGA", 1},
    {"NAV_SEQ3.ANM", 61}, {"NAV_SEQ4.ANM", 49}, {"VAIS_EXP.ANM", 60}, {"NAV_SEQ7.ANM", 60},
    {"NAV_SEQ8.ANM", 62}, {"ARR_BASE.ANM", 62}, {"A_LEVEL.VGA", 1},   {"MORT0.VGA", 1},
    {"MORT1.ANM", 0},     {"GAMEOVER.VGA", 1},  {"CON_VUE.VGA", 1},   {"CON_ECR1.VGA", 1},
    {"CON_ECR2.VGA", 1},  {"A_ARME.ANM", 5},
}};

// Single sounds of the cinematics; the game's thirty effects live in BANK.DSS.
inline constexpr std::array<std::string_view, 14> single_sounds{
    "BARGE2.DSS",  "CABINE.DSS",  "RADAR.DSS",   "LABO.DSS",  "ALARME1.DSS",
    "ALARME4.DSS", "TOUCHE.DSS",  "OXYGENE.DSS", "EXPLO.DSS", "MONSTRE.DSS",
    "VENT.DSS",    "ALARME3.DSS", "DEPART.DSS",  "BARGE1.DSS"};
// Counts the effects inside BANK.DSS alone. The 14 single sounds are files of their own and do not
// add to it.
inline constexpr std::size_t bank_effect_count = 30;

// Per level, besides: PAL<p>.PAL (768 bytes), DALLE<n>.DAL (35 textures for n = 5, else 54),
// SOL<n>.DAS (32768 bytes), OBJET<n>.SPR (every image the object animation pastes into or
// rotates must be large enough, see content_objects.cpp) and MONS<n>.SPR with exactly
// mons_image_counts[n] images plus MONS<n>.SPT of 8 bytes per image. KORVALEN.EXE: at least
// 146352 bytes with every text table at its offset. Fonts: TYPO_3X8.BIN 634 bytes,
// TYPO_3X5.BIN 278 bytes.

} // namespace korvalen::synth::checklist
