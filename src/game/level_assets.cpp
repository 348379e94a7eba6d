/*
 * Loads a level's wall and object pictures from the data folder and words the messages and window
 * title that report on them. Wall loading absorbs its failures and leaves a reduced set behind,
 * while object loading lets them through to the caller. The title is worked out from the same wall
 * set, so it follows the outcome of the load.
 */
#include "game/level_assets.hpp"

#include "formats/palette.hpp"
#include "formats/spr.hpp"
#include "formats/texture_bank.hpp"

#include <exception>

namespace korvalen {

void load_wall_materials(WallMaterialSet& set, const std::filesystem::path& data_folder,
                         int dalle_bank, int pal_bank, std::ostream& out, std::ostream& err) {
    set = WallMaterialSet{};
    try {
        set.textures = load_wall_bank(data_folder, dalle_bank, pal_bank);
    } catch (const std::exception& error) {
        set.textures.clear();
        err << "Wall textures unavailable: " << error.what() << ". Using flat wall colors.\n";
        return;
    }
    // Calling front() on an empty vector is undefined, so an empty bank reports the size of a
    // default Texture instead.
    const Texture first = set.textures.empty() ? Texture{} : set.textures.front();
    out << "Loaded DALLE" << dalle_bank << " / PAL" << pal_bank << ": " << set.textures.size()
        << " textures, " << first.width << "x" << first.height
        << ". Original wall selection: type & 0xFF.\n"
        << "PgDn/PgUp: override with a PROVISIONAL single-texture preview.\n";
    // Overlays have their own try so that a failure here drops only them and keeps the textures
    // loaded above.
    try {
        set.overlays = load_wall_overlays(data_folder, pal_bank);
        apply_wall_animation(set, 0);
    } catch (const std::exception& error) {
        set.overlays.clear();
        err << "Wall animations unavailable: " << error.what()
            << ". Keeping static DALLE materials.\n";
        return;
    }
    out << "Animated wall materials: 11, 12, 13 (ADALLE). Global tick: provisional 100 ms.\n";
}

void load_objects(ObjectSet& set, const Level& level, const std::filesystem::path& data_dir) {
    const Palette palette = load_pal(data_dir / ("PAL" + std::to_string(level.pal_bank) + ".PAL"));
    set = make_objects(
        level,
        make_sprites(data_dir / ("OBJET" + std::to_string(level.objet_bank) + ".SPR"), palette));
}

std::string object_summary_line(const ObjectSet& set) {
    return "OBJET sprites: " + std::to_string(set.sprites.size()) + " images, " +
           std::to_string(set.instances.size()) + " instances, " + std::to_string(set.skipped) +
           " unsupported records.\n";
}

std::string window_title(const WallMaterialSet& set) {
    if (set.textures.empty()) {
        return "In Korvalen Port | flat wall colors";
    }
    // The range shown ends at the last index: texture 5 of 40 reads "5/39". The empty set has
    // already returned, so the subtraction cannot wrap.
    if (set.preview_enabled) {
        return "In Korvalen Port | PROVISIONAL texture " + std::to_string(set.preview_index) + "/" +
               std::to_string(set.textures.size() - 1) + " | PgDn/PgUp: select | TAB: 2D/3D";
    }
    return "In Korvalen Port | original wall materials | TAB: 2D/3D | PgDn/PgUp: preview";
}

} // namespace korvalen
