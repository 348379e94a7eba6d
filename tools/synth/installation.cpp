/*
 * Gathers generated content, has the format writers encode it and saves the results as a complete
 * folder. The levels are made once, and the same list goes into GAME.LAB and into the DATA writer,
 * so the bank numbers stored in the levels decide which numbered bank files exist. Interface and
 * cinematic files have fixed names or names that come with their content. The seed is handed down
 * to the generators that take one.
 */
#include "synth/installation.hpp"

#include "synth/content_cinematics.hpp"
#include "synth/content_ending.hpp"
#include "synth/content_interface.hpp"
#include "synth/content_level22.hpp"
#include "synth/content_monsters.hpp"
#include "synth/content_objects.hpp"
#include "synth/content_palette.hpp"
#include "synth/content_sounds.hpp"
#include "synth/content_textures.hpp"
#include "synth/dss_writer.hpp"
#include "synth/exe_writer.hpp"
#include "synth/file_out.hpp"
#include "synth/font_writer.hpp"
#include "synth/installation_checklist.hpp"
#include "synth/level_writer.hpp"
#include "synth/levels.hpp"
#include "synth/spr_writer.hpp"
#include "synth/texture_writer.hpp"

#include <fstream>
#include <set>
#include <stdexcept>
#include <string>

namespace korvalen::synth {
namespace {

namespace fs = std::filesystem;

void save_palette(const fs::path& path, const Palette6& six) {
    save_bytes(path, Bytes(six.begin(), six.end()));
}

// Many levels share a bank, so the numbers are gathered in sets first and each bank is generated
// and saved once.
void write_level_banks(const fs::path& data, const std::vector<Level>& levels, std::uint64_t seed) {
    std::set<int> pals;
    std::set<int> dalles;
    std::set<int> objets;
    std::set<int> mons;
    for (const Level& level : levels) {
        pals.insert(level.pal_bank);
        dalles.insert(level.dalle_bank);
        objets.insert(level.objet_bank);
        mons.insert(level.mons_bank);
    }
    for (const int p : pals) {
        save_palette(data / ("PAL" + std::to_string(p) + ".PAL"), level_palette6(p));
    }
    // One bank number yields two files: 3 gives DALLE3.DAL for the walls and SOL3.DAS for floor
    // and ceiling.
    for (const int n : dalles) {
        save_bytes(data / ("DALLE" + std::to_string(n) + ".DAL"),
                   write_wall_bank(wall_textures(n, seed)));
        save_bytes(data / ("SOL" + std::to_string(n) + ".DAS"),
                   write_floor_bank(floor_texture(n), ceiling_texture(n)));
    }
    for (const int n : objets) {
        save_bytes(data / ("OBJET" + std::to_string(n) + ".SPR"), write_spr(object_bank_images(n)));
    }
    for (const int n : mons) {
        // The hit masks are asked for by bank number, not taken from these images. The two must
        // still agree, as the checklist wants 8 mask bytes per image: 10 images need 80 bytes.
        const std::vector<SprImage> images = monster_images(n);
        save_bytes(data / ("MONS" + std::to_string(n) + ".SPR"), write_spr(images));
        save_bytes(data / ("MONS" + std::to_string(n) + ".SPT"), monster_hit_masks(n));
    }
}

void write_interface(const fs::path& data, const std::vector<Level>& levels) {
    save_palette(data / "PAL_DI.PAL", interface_palette6());
    save_palette(data / "CONCEPT.PAL", concept_palette6());
    save_bytes(data / "CASQUE.SPR", write_spr(casque_images()));
    save_bytes(data / "GOUTTE.SPR", write_spr(goutte_images()));
    save_bytes(data / "ADALLE.SPR", write_wall_overlays(wall_overlay_images()));
    save_bytes(data / "BOMBE.SPR", write_spr(bomb_images()));
    save_bytes(data / "MAP.SPR", write_spr(map_images(levels)));
    save_bytes(data / "BOUSSOLE.SPR", write_spr(compass_images()));
    for (int w = 0; w < 6; ++w) {
        save_bytes(data / ("ARME" + std::to_string(w) + ".SPR"), write_spr(arme_images(w)));
        save_bytes(data / ("BALLE" + std::to_string(w) + ".SPR"), write_spr(balle_images(w)));
    }
    // An empty result is skipped, so no bank without images is saved under that name. Files listed
    // in more_spr_rules are not visited here.
    for (const checklist::SprRule& rule : checklist::spr_rules) {
        const std::vector<SprImage> images = interaction_images(rule.file);
        if (!images.empty()) {
            save_bytes(data / std::string(rule.file), write_spr(images));
        }
    }
    write_interface_fonts(data);
}

// Pictures arrive as finished file bytes, while banks arrive as image lists that still need
// write_spr.
void write_cinematics(const fs::path& data, std::uint64_t seed) {
    for (const NamedFile& file : cinematic_pictures(seed)) {
        save_bytes(data / file.first, file.second);
    }
    for (const NamedBank& bank : cinematic_banks()) {
        save_bytes(data / bank.first, write_spr(bank.second));
    }
    for (const NamedFile& file : level22_pictures(seed)) {
        save_bytes(data / file.first, file.second);
    }
    for (const NamedBank& bank : level22_banks(seed)) {
        save_bytes(data / bank.first, write_spr(bank.second));
    }
    write_ending_content(data, seed);
    save_bytes(data / "BANK.DSS", write_dss_bank(effect_bank()));
    for (const auto& [name, record] : cinematic_sounds()) {
        save_bytes(data / name, write_dss_record(record));
    }
}

} // namespace

void write_data_folder(const fs::path& data_dir, const std::vector<Level>& levels,
                       std::uint64_t seed) {
    // An existing folder is accepted, and nothing here clears out older files.
    fs::create_directories(data_dir);
    write_level_banks(data_dir, levels, seed);
    write_interface(data_dir, levels);
    write_cinematics(data_dir, seed);
}

void write_installation(const fs::path& out_dir, std::uint64_t seed) {
    fs::create_directories(out_dir);
    const std::vector<Level> levels = make_levels(seed);
    // write_game_lab throws std::invalid_argument on levels it cannot store, which happens before
    // GAME.LAB is saved or DATA is begun.
    save_bytes(out_dir / "GAME.LAB", write_game_lab(levels));
    save_bytes(out_dir / "KORVALEN.EXE", write_korvalen_exe(default_exe_texts()));
    write_data_folder(out_dir / "DATA", levels, seed);
}

} // namespace korvalen::synth
