/*
 * Checks an installation outwards from GAME.LAB: the levels, the DATA folder, the executable, then
 * the banks the levels name. The helpers report a problem by throwing, and validate_installation
 * turns the first exception into its error text. Several checks load a file and drop the result,
 * so what counts is whether the loader throws. The level list filled by the first step is what the
 * last one walks, so their order matters.
 */
#include "app/validation.hpp"

#include "actors/monster_bank.hpp"
#include "formats/dss.hpp"
#include "formats/exe_text.hpp"
#include "formats/level_file.hpp"
#include "formats/original_path.hpp"
#include "formats/texture_bank.hpp"

#include <algorithm>
#include <fstream>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace korvalen {

namespace fs = std::filesystem;

// The numbered OBJET, MONS, ARME and BALLE files are not listed, because the checks below build
// their names. Adding a name means raising the count here and in the header.
const std::array<std::string_view, 96> required_files{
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
    "B_PORTE.SPR",  "B_PLAN3.SPR",  "CH_LEVEL.SPR", "B_CODE.SPR",   "TYPO_3X5.BIN", "BOMBE.SPR",
};

namespace {

constexpr std::array<std::string_view, 5> presentation_cards = {"PRESENTE.VGA", "WHO1.VGA",
                                                                "WHO2.VGA", "WHO3.VGA", "WHO4.VGA"};

// A failed check; its text becomes the validation error.
struct Invalid {
    std::string message;
};

// Turns check_resource's false into an exception, so the checks can run as a plain sequence.
void require_resource(const fs::path& folder, std::string_view name) {
    std::string error;
    if (!check_resource(folder, name, error)) {
        throw Invalid{error};
    }
}

void check_levels(const fs::path& lab_path, std::vector<Level>& banks) {
    banks = list_level_banks(lab_path);
    if (banks.size() != 30) {
        throw Invalid{"GAME.LAB does not contain 30 levels"};
    }
    // The loaded levels are dropped here; a load that throws ends the validation.
    for (std::size_t i = 0; i < banks.size(); ++i) {
        load_level(lab_path, i);
    }
}

void check_data_folder(const fs::path& install_dir, const fs::path& data_dir) {
    std::error_code error;
    // symlink_status does not follow links, so a resolved path that is itself a link is refused
    // even when it points to a folder.
    const fs::file_status status = fs::symlink_status(resolve_original_path(data_dir), error);
    if (error || !fs::is_directory(status)) {
        throw Invalid{"Missing DATA directory beside " + install_dir.string()};
    }
    // The effect numbers in audio/effects.hpp run up to 29, so a shorter bank would leave some of
    // them without a clip.
    if (load_dss_bank(data_dir / "BANK.DSS").size() != 30) {
        throw Invalid{"BANK.DSS does not contain 30 effects"};
    }
    for (std::string_view name : required_files) {
        require_resource(data_dir, name);
    }
    // Six files of each kind: ARME0.SPR to ARME5.SPR and BALLE0.SPR to BALLE5.SPR.
    for (int i = 0; i <= 5; ++i) {
        require_resource(data_dir, "ARME" + std::to_string(i) + ".SPR");
        require_resource(data_dir, "BALLE" + std::to_string(i) + ".SPR");
    }
    // The presentation's cards are read after NEW GAME; missing, they would end the program there.
    for (std::string_view name : presentation_cards) {
        require_resource(data_dir, name);
    }
}

void check_exe(const fs::path& install_dir) {
    // Tested before the text blocks, so an absent executable gets the ordinary resource message.
    require_resource(install_dir, "KORVALEN.EXE");
    check_exe_text_blocks(install_dir / "KORVALEN.EXE");
}

void check_level_banks(const fs::path& lab_path, const fs::path& data_dir,
                       const std::vector<Level>& banks) {
    // The set keeps each pair once: two levels that both use dalle 3 and pal 1 cause one wall load
    // and one floor load.
    std::set<std::pair<int, int>> texture_pairs;
    for (const Level& level : banks) {
        require_resource(data_dir, "OBJET" + std::to_string(level.objet_bank) + ".SPR");
        require_resource(data_dir, "MONS" + std::to_string(level.mons_bank) + ".SPR");
        require_resource(data_dir, "MONS" + std::to_string(level.mons_bank) + ".SPT");
        texture_pairs.insert({level.dalle_bank, level.pal_bank});
    }
    for (const auto& [dalle, pal] : texture_pairs) {
        load_wall_bank(data_dir, dalle, pal);
        load_floor_bank(data_dir, dalle, pal);
    }
    for (std::size_t i = 0; i < banks.size(); ++i) {
        try {
            // A new EnemySystem for each level, so nothing loaded for one level carries over to
            // the next.
            EnemySystem bank;
            load_monster_bank(bank, load_level(lab_path, i).level, data_dir);
        } catch (const std::exception& failure) {
            // Levels are counted from 1 in the message, so index 0 is reported as level 1. The
            // wrapping adds the level to the loader's own text.
            throw Invalid{"Level " + std::to_string(i + 1) +
                          " MONS load failed: " + failure.what()};
        }
    }
}

} // namespace

bool check_resource(const fs::path& folder, std::string_view name, std::string& error) {
    const fs::path path = folder / name;
    const fs::path on_disk = resolve_original_path(path);
    std::error_code status_error;
    // The link test needs the status of the path itself, because fs::status below follows a link
    // and describes its target.
    const bool link = fs::is_symlink(fs::symlink_status(on_disk, status_error));
    bool usable = !status_error && !link &&
                  fs::is_regular_file(fs::status(on_disk, status_error)) && !status_error;
    if (usable) {
        std::ifstream file(on_disk, std::ios::binary);
        // Reading one byte shows both that the file can be read and that it is not empty.
        usable = file && file.get() != std::ifstream::traits_type::eof();
    }
    if (!usable) {
        error = "Missing or unreadable original resource: " + path.string();
    }
    return usable;
}

bool validate_installation(const fs::path& lab_path, std::string& error) {
    const fs::path install_dir = lab_path.parent_path();
    // DATA and the executable are looked for in the folder that holds GAME.LAB.
    const fs::path data_dir = install_dir / "DATA";
    try {
        std::vector<Level> banks;
        check_levels(lab_path, banks);
        check_data_folder(install_dir, data_dir);
        check_exe(install_dir);
        check_level_banks(lab_path, data_dir, banks);
    } catch (const Invalid& invalid) {
        error = invalid.message;
        return false;
    } catch (const std::exception& failure) {
        error = failure.what();
        return false;
    }
    // Removes text left by an earlier failed call, so success comes with an empty error.
    error.clear();
    return true;
}

std::string invalid_installation_text(std::string_view lab_path, std::string_view error) {
    return "The original In Korvalen installation at:\n" + std::string(lab_path) +
           "\nis invalid:\n" + std::string(error);
}

} // namespace korvalen
