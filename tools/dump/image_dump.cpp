/*
 * Turns palette-indexed images into numbered PNG files and prints a summary of them. Both entry
 * points load their input before they create the output folder, so a load that throws leaves no
 * new folder behind. Each picture is expanded to 32-bit pixels, written, and then reported on the
 * stream, so a printed name has already been through write_png.
 */
#include "dump/image_dump.hpp"

#include "dump/arguments.hpp"
#include "formats/anm.hpp"
#include "formats/palette.hpp"
#include "formats/spr.hpp"
#include "render/png_writer.hpp"

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvalen::dump {
namespace {

namespace fs = std::filesystem;

// Pads the index to at least three digits: 7 gives "_007.png", 1000 gives "_1000.png". The
// source's extension is dropped, so two sources with the same stem share names in one folder.
std::string numbered_name(const fs::path& source, std::size_t index) {
    char number[16];
    std::snprintf(number, sizeof number, "_%03zu.png", index);
    return source.stem().string() + number;
}

// Packs as 0xRRGGBBAA: red 255, green 128, blue 0 gives 0xFF8000FF. Widening before the shift
// keeps red's top bit out of a signed int.
std::uint32_t opaque(Rgb c) {
    return std::uint32_t{c.r} << 24 | std::uint32_t{c.g} << 16 | std::uint32_t{c.b} << 8 | 0xFFu;
}

std::string ascii_upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

} // namespace

void dump_sprites(const fs::path& bank, const fs::path& palette, const fs::path& out_folder,
                  std::ostream& out) {
    const SprBank images = load_spr(bank);
    const Palette colors = load_pal(palette);
    make_output_folder(out_folder);
    out << bank.filename().string() << ": " << images.images.size() << " images\n";
    for (std::size_t i = 0; i < images.images.size(); ++i) {
        const SprImage& image = images.images[i];
        std::vector<std::uint32_t> pixels;
        pixels.reserve(image.pixels.size());
        for (const std::uint8_t index : image.pixels) {
            pixels.push_back(index == 0 ? 0u : opaque(colors.colors[index]));
        }
        const std::string name = numbered_name(bank, i);
        write_png(out_folder / name, image.width, image.height, pixels);
        out << name << ": " << image.width << "x" << image.height << ", anchor " << image.anchor_x
            << "," << image.anchor_y << "\n";
    }
}

void dump_animation(const fs::path& file, const fs::path& out_folder, std::ostream& out) {
    const std::string extension = ascii_upper(file.extension().string());
    // Tested before loading, because the extension alone picks the loader.
    if (extension != ".ANM" && extension != ".VGA") {
        throw std::runtime_error("Cannot tell an animation from a picture by its name, expected "
                                 ".ANM or .VGA: " +
                                 file.string());
    }
    const AnmAnimation animation = extension == ".VGA" ? load_vga(file) : load_anm(file);
    make_output_folder(out_folder);
    out << file.filename().string() << ": " << animation.frames.size() << " frames, " << anm_width
        << "x" << anm_height << "\n";
    // One buffer serves every frame; the double bound in the loop keeps a frame of another size
    // from running past either array.
    std::vector<std::uint32_t> pixels(anm_frame_size);
    for (std::size_t i = 0; i < animation.frames.size(); ++i) {
        const std::vector<std::uint8_t>& frame = animation.frames[i];
        for (std::size_t p = 0; p < frame.size() && p < pixels.size(); ++p) {
            // Palette entries are used as stored, and index 0 gets no special treatment, unlike in
            // dump_sprites.
            pixels[p] = animation.palette[frame[p]];
        }
        const std::string name = numbered_name(file, i);
        write_png(out_folder / name, anm_width, anm_height, pixels);
        out << name << "\n";
    }
}

} // namespace korvalen::dump
