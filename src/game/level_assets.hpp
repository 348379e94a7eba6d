#pragma once

// The level's picture banks, read from the data folder at level entry, with the lines that tell
// the player what was loaded.

#include "formats/level.hpp"
#include "render/object_sprites.hpp"
#include "render/wall_materials.hpp"

#include <filesystem>
#include <ostream>
#include <string>

namespace korvalen {

// Replaces the whole set from DALLE<dalle>.DAL, PAL<pal>.PAL and ADALLE.SPR, composed for tick 0.
// Never throws: a missing bank leaves flat colours, missing overlays leave static textures; what
// happened is printed to `out` and `err`.
void load_wall_materials(WallMaterialSet& set, const std::filesystem::path& data_folder,
                         int dalle_bank, int pal_bank, std::ostream& out, std::ostream& err);

// OBJET<objet_bank>.SPR with PAL<pal_bank>.PAL, made into the level's objects. Throws the sprite
// readers' errors or a composition error; `set` is only replaced on success.
void load_objects(ObjectSet& set, const Level& level, const std::filesystem::path& data_dir);

// "OBJET sprites: <images> images, <instances> instances, <skipped> unsupported records."
std::string object_summary_line(const ObjectSet& set);

// The window title: the state of the wall materials.
std::string window_title(const WallMaterialSet& set);

} // namespace korvalen
