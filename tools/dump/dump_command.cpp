/*
 * Runs the dump tool: the first argument picks an entry of the command table, and the rest is
 * split into positional arguments and options. The number of positional arguments is checked
 * before the handler runs, so handlers index them freely. Handlers report trouble by throwing, and
 * run_dump turns that into one line on the error stream and exit code 1.
 */
#include "dump/dump_command.hpp"

#include "dump/arguments.hpp"
#include "dump/image_dump.hpp"
#include "dump/level_map.hpp"
#include "dump/level_text.hpp"
#include "dump/world_picture.hpp"
#include "formats/level_file.hpp"
#include "render/png_writer.hpp"

#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace korvalen::dump {
namespace {

namespace fs = std::filesystem;
using Args = std::span<const std::string>;

// A row's count has to cover the highest index its handler uses: run_view reads args[6], so its
// row says 7.
struct Command {
    std::string_view name;
    std::size_t arguments; // positional, after the name
    std::string_view usage;
    void (*run)(Args args, const std::vector<std::string>& options, std::ostream& out);
};

Level read_level(const std::string& lab, const std::string& number) {
    // Users count levels from 1 and load_level from 0, so level 1 is index 0. The number is
    // checked before the file is opened.
    const int level = parse_level_number(number);
    return load_level(lab, static_cast<std::size_t>(level - 1)).level;
}

// For commands that take no options. Their handlers call it first, so a mistyped option stops them
// before anything is written.
void no_options(const std::vector<std::string>& options) {
    if (!options.empty()) {
        throw std::runtime_error("Unknown option " + options.front());
    }
}

void run_sprites(Args args, const std::vector<std::string>& options, std::ostream& out) {
    no_options(options);
    dump_sprites(args[0], args[1], args[2], out);
}

void run_anim(Args args, const std::vector<std::string>& options, std::ostream& out) {
    no_options(options);
    dump_animation(args[0], args[1], out);
}

void run_level(Args args, const std::vector<std::string>& options, std::ostream& out) {
    no_options(options);
    out << level_text(read_level(args[0], args[1]));
}

void run_map(Args args, const std::vector<std::string>& options, std::ostream& out) {
    no_options(options);
    // The map is complete before the file is opened, because opening empties an existing file. A
    // bad level number therefore leaves the old map in place.
    const std::string svg = level_svg(read_level(args[0], args[1]));
    std::ofstream file(args[2], std::ios::binary);
    // A failed open also shows up here, as writing to the stream then fails. The flush is needed
    // because a full disk may not be noticed until the buffer is written out.
    if (!(file << svg) || !file.flush()) {
        throw std::runtime_error("Cannot write " + args[2]);
    }
    out << "Wrote " << args[2] << "\n";
}

void run_view(Args args, const std::vector<std::string>& options, std::ostream& out) {
    ViewRequest request;
    for (const std::string& option : options) {
        if (option == "--walls-only") {
            request.walls_only = true;
        } else if (option == "--fisheye") {
            request.fisheye = true;
        } else {
            throw std::runtime_error("Unknown option " + option);
        }
    }
    // The numbers and the size are checked before the level is loaded, so typing errors show up
    // without that work.
    request.x = parse_finite(args[2], "X");
    request.y = parse_finite(args[3], "Y");
    request.degrees = parse_finite(args[4], "DEGREES");
    const PictureSize size = parse_picture_size(args[5]);
    request.width = size.width;
    request.height = size.height;
    const Level level = read_level(args[0], args[1]);
    // The folder is looked up beside the level file: game/GAME.LAB gives game/DATA. A bare
    // GAME.LAB has an empty parent path, which gives DATA in the current folder.
    const fs::path data_folder = fs::path(args[0]).parent_path() / "DATA";
    const std::vector<std::uint32_t> pixels = render_view(level, data_folder, request);
    write_png(args[6], request.width, request.height, pixels);
    out << "Wrote " << args[6] << "\n";
}

// The usage strings here are shown when the argument count is wrong. The full help in usage_text
// is written out separately, so a new or changed command needs both edited.
constexpr Command commands[] = {
    {"sprites", 3, "sprites FILE.SPR PALETTE.PAL OUTDIR", run_sprites},
    {"anim", 2, "anim FILE.ANM|FILE.VGA OUTDIR", run_anim},
    {"level", 2, "level GAME.LAB N", run_level},
    {"map", 3, "map GAME.LAB N OUT.svg", run_map},
    {"view", 7, "view GAME.LAB N X Y DEGREES WxH OUT.png [--walls-only] [--fisheye]", run_view},
};

// The result points into the constant table, so it stays valid for the whole run. Names must match
// exactly, including case, and an unknown name gives nullptr.
const Command* find_command(std::string_view name) {
    for (const Command& command : commands) {
        if (command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

int fail(std::ostream& err, const std::string& reason) {
    // Prints the reason and returns the exit code, so that callers can leave with a single return.
    err << "korvalen-dump: " << reason << "\n";
    return 1;
}

} // namespace

std::string usage_text() {
    return "Usage: korvalen-dump COMMAND ARGUMENTS\n"
           "  sprites FILE.SPR PALETTE.PAL OUTDIR  each image of a sprite bank as a PNG\n"
           "  anim FILE.ANM|FILE.VGA OUTDIR        each frame of an animation or picture as a PNG\n"
           "  level GAME.LAB N                     level N (1 to 30) as text\n"
           "  map GAME.LAB N OUT.svg               level N seen from above, to scale\n"
           "  view GAME.LAB N X Y DEGREES WxH OUT.png [--walls-only] [--fisheye]\n"
           "                                       the 3D view of level N from a standing "
           "camera\n"
           "                                       at X, Y looking DEGREES from +X towards +Y,\n"
           "                                       without sprites, every door closed\n";
}

int run_dump(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        // A call without arguments is an error, so the help goes to the error stream with code 1.
        // When asked for with --help it goes to normal output with code 0. Only the first argument
        // is checked for --help.
        err << usage_text();
        return 1;
    }
    if (args.front() == "--help") {
        out << usage_text();
        return 0;
    }
    const Command* command = find_command(args.front());
    if (command == nullptr) {
        err << "korvalen-dump: Unknown command \"" << args.front() << "\"\n" << usage_text();
        return 1;
    }
    std::vector<std::string> positional;
    std::vector<std::string> options;
    // Options may stand anywhere after the command name. Two dashes are required, so a negative
    // coordinate such as -50 stays positional.
    for (const std::string& arg : args.subspan(1)) {
        (arg.starts_with("--") ? options : positional).push_back(arg);
    }
    // A wrong count is reported before any unknown option, since the handlers are the ones that
    // check options.
    if (positional.size() != command->arguments) {
        return fail(err, "Usage: korvalen-dump " + std::string(command->usage));
    }
    // Text a handler has already written to the output stays there when it throws.
    try {
        command->run(positional, options, out);
    } catch (const std::exception& error) {
        return fail(err, error.what());
    }
    return 0;
}

} // namespace korvalen::dump
