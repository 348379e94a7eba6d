#pragma once

#include <filesystem>
#include <ostream>

namespace korvalen::dump {

// Every image of a sprite bank, coloured with a .PAL palette, as <stem>_<nnn>.png in
// `out_folder`; palette index 0 is transparent, as the engine draws it. One line per image.
void dump_sprites(const std::filesystem::path& bank, const std::filesystem::path& palette,
                  const std::filesystem::path& out_folder, std::ostream& out);

// Every frame of an .ANM animation, or the one picture of a .VGA file (told apart by the
// extension, in any case), as <stem>_<nnn>.png in `out_folder`.
void dump_animation(const std::filesystem::path& file, const std::filesystem::path& out_folder,
                    std::ostream& out);

} // namespace korvalen::dump
