/*
 * Plays the closing sequence as a state machine over numbered scenes, driven by the ticks and
 * retraces of a simulated DOS clock. ending_start prepares the last game frame; after that
 * ending_step handles one phase per call, which may wait, draw into the indexed canvas, convert
 * that to RGBA, or move on through begin_scene. EndingState carries what lasts between calls,
 * including a queue of sound commands that take_sounds empties, while EndingResources is only
 * read. load_ending has to check the resources first, because the drawing code copies whole frames
 * without testing their size again.
 */
#include "cinematics/ending.hpp"

#include "cinematics/canvas_sprite.hpp"
#include "cinematics/cinematic_host.hpp"
#include "cinematics/cinematic_screen.hpp"
#include "platform/log.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace korvalen {
namespace {

// A file and the exact number of images it must hold; any other number makes loading throw.
// bank_files uses the same type for the sprite files.
struct PictureFile {
    const char* name;
    std::size_t frames;
};
constexpr std::array<PictureFile, ending_picture_count> picture_files = {{
    {"FSEQ1.ANM", 16},
    {"FSEQ2_1.VGA", 1},
    {"FSEQ3.ANM", 12},
    {"FSEQ4_1.VGA", 1},
    {"FSEQ5.ANM", 52},
    {"FSEQ6.ANM", 12},
}};
constexpr std::array<PictureFile, ending_bank_count> bank_files = {{
    {"FSEQ2_2.SPR", 7},
    {"FSEQ4_2.SPR", 13},
}};
// Sound commands number these from 1, because load_ending puts an empty sound at index 0:
// MONSTRE.DSS is 1 and RADAR.DSS is 5.
constexpr std::array<const char*, ending_sound_count> sound_files = {
    "MONSTRE.DSS", "VENT.DSS", "LABO.DSS", "BARGE2.DSS", "RADAR.DSS"};

struct Point {
    int x;
    int y;
};
// Where scene 5 places bank 1's images 1..13, one per count.
constexpr std::array<Point, 13> climb_positions = {{
    {77, 24},
    {78, 24},
    {78, 24},
    {79, 23},
    {81, 23},
    {82, 23},
    {85, 23},
    {87, 22},
    {90, 22},
    {84, 22},
    {77, 21},
    {69, 21},
    {62, 21},
}};

constexpr int first_loop_runs = 4;
constexpr int opening_step = 4; // percent per retrace, also the fade-in's
constexpr int rise_ticks = 320;
constexpr std::uint32_t black = 0x000000FFu;

void fail(const char* message) {
    throw std::runtime_error(message);
}

bool is_vga(std::string_view name) {
    return name.ends_with(".VGA");
}

AnmAnimation load_picture(const std::filesystem::path& data_folder, const PictureFile& file) {
    AnmAnimation picture =
        is_vga(file.name) ? load_vga(data_folder / file.name) : load_anm(data_folder / file.name);
    // An exact match is demanded because the length of a scene follows from its frame count: scene
    // 1 plays these 16 frames four times.
    if (picture.frames.size() != file.frames) {
        fail("Unsupported FSEQ frame count");
    }
    // take_picture copies a whole frame over the canvas, so a longer frame would overrun it and a
    // shorter one would leave part of the old picture.
    for (const std::vector<std::uint8_t>& frame : picture.frames) {
        if (frame.size() != cinematic_pixel_count) {
            fail("Invalid FSEQ canvas");
        }
    }
    // Index 0 becomes opaque black whatever the file holds, which agrees with clear, where index 0
    // goes with black pixels.
    picture.palette[0] = black;
    return picture;
}

std::vector<SprImage> load_bank(const std::filesystem::path& data_folder, const PictureFile& file) {
    std::vector<SprImage> images = load_spr(data_folder / file.name).images;
    if (images.size() != file.frames) {
        fail("Unsupported FSEQ sprite count");
    }
    for (const SprImage& image : images) {
        // The lower bounds are tested before the product, so a negative size never reaches the
        // cast. Anchors must be 0 because draw_image passes positions on without applying them.
        if (image.width < 1 || image.width > cinematic_width || image.height < 1 ||
            image.height > cinematic_height || image.anchor_x != 0 || image.anchor_y != 0 ||
            image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
            fail("Invalid FSEQ sprite");
        }
    }
    return images;
}

std::size_t picture_of(int scene) {
    // Scenes 4 and 5 share picture 3 as the background of their sprite, and scenes 7 and 8 share
    // picture 5. The clamp sends scenes 9 and 10 to the last entry.
    constexpr std::array<std::size_t, 9> pictures = {0, 0, 1, 2, 3, 3, 4, 5, 5};
    return pictures[static_cast<std::size_t>(std::clamp(scene, 0, 8))];
}

// Only queues the command until take_sounds collects it. Number 0 is the empty sound, used to
// silence a channel.
void sound(EndingState& state, std::uint32_t channel, std::uint32_t number, std::uint32_t volume) {
    state.sounds.push_back({channel, number, volume});
}

// One 8-bit component through the DAC's 6 bits, mixed `level` percent towards `target6`.
std::uint8_t blend_component(std::uint32_t c8, int level, int target6) {
    const int c6 = static_cast<int>((c8 * 63 + 127) / 255);
    const int kept =
        level == 0 ? c6 : static_cast<int>((std::int64_t{(100 - level) * 65536 / 100} * c6) >> 16);
    // Both shares are rounded down, so the sum stays within 63. With c8 255, level 50 and target
    // 48, c6 is 63 and kept is 31; adding 24 gives 55, which the next line widens to 223.
    const int mixed = kept + level * target6 / 100;
    return static_cast<std::uint8_t>((mixed * 255 + 31) / 63);
}

// The blend acts on each component alone, so three 256-entry tables cover every colour.
struct BlendTables {
    std::array<std::array<std::uint8_t, 256>, 3> component{};

    BlendTables(int level, bool orange) {
        constexpr std::array<int, 3> orange6 = {63, 48, 0};
        for (std::size_t k = 0; k < 3; ++k) {
            for (std::uint32_t c = 0; c < 256; ++c) {
                component[k][c] = blend_component(c, level, orange ? orange6[k] : 0);
            }
        }
    }

    std::uint32_t operator()(std::uint32_t colour) const {
        // Red is in the top byte. The incoming alpha is ignored and the result is always opaque.
        return (std::uint32_t{component[0][(colour >> 24) & 0xFF]} << 24) |
               (std::uint32_t{component[1][(colour >> 16) & 0xFF]} << 16) |
               (std::uint32_t{component[2][(colour >> 8) & 0xFF]} << 8) | 0xFFu;
    }
};

void clear(EndingState& state) {
    std::fill(state.canvas.begin(), state.canvas.end(), std::uint8_t{0});
    std::fill(state.rgba.begin(), state.rgba.end(), black);
}

// Canvas and palette are replaced together, since the indices only make sense with their own
// picture's colours. Level 100 means full brightness to the plain conversion and a complete blend
// to the tinted ones, so it suits both branches of show_frame.
void take_picture(EndingState& state, const EndingResources& resources, int frame) {
    const AnmAnimation& picture = resources.pictures[picture_of(state.scene)];
    const std::vector<std::uint8_t>& source = picture.frames[static_cast<std::size_t>(frame)];
    std::copy(source.begin(), source.end(), state.canvas.begin());
    state.palette = picture.palette;
    state.level = 100;
}

void draw_image(EndingState& state, const std::vector<SprImage>& bank, int image, Point at) {
    // Images are numbered from 1; a number outside the bank leaves just the background.
    if (image < 1 || image > static_cast<int>(bank.size())) {
        return;
    }
    const SprImage& sprite = bank[static_cast<std::size_t>(image - 1)];
    draw_scaled_sprite(state.canvas, sprite, at.x, at.y, sprite.width, sprite.height);
}

void redraw_sprite_scene(EndingState& state, const EndingResources& resources) {
    // Copying the background again erases the sprite from its previous position.
    take_picture(state, resources, 0);
    const int count = state.count;
    if (state.scene == 2) {
        // Runs seven images forwards and back in 12 counts: m 0 to 6 gives images 1 to 7, and m 7
        // to 11 gives 6 down to 2, so neither end is shown twice in a row. The sprite also sinks
        // one line per count, from 102 to 149.
        const int m = count % 12;
        draw_image(state, resources.banks[0], m <= 6 ? m + 1 : 13 - m, {154, count + 102});
    } else if (state.scene == 4) {
        // Rises 8 lines every 13 ticks from y 274, which is below the 200-line canvas; at tick 319
        // it has reached 274 - 196 = 78.
        draw_image(state, resources.banks[1], 1, {24, 274 - state.scroll * 8 / 13});
    } else if (state.scene == 5) {
        // count stays within 0 to 12, because count_on leaves the scene at 13 before redrawing.
        draw_image(state, resources.banks[1], count + 1,
                   climb_positions[static_cast<std::size_t>(count)]);
    }
    ending_convert(state, EndingColours::Plain);
}

// loops and scroll are not reset here: loops must outlast the repeats of scene 1, and settle_scene
// zeroes scroll. Scene 5 draws at once and scene 1 waits for a retrace, while the scenes of the
// default branch first spend a step in SceneBegun on a black screen.
void begin_scene(EndingState& state, const EndingResources& resources, int scene) {
    state.scene = scene;
    state.timer = 0;
    state.count = 0;
    state.frame = 0;
    switch (scene) {
    case 1:
        sound(state, 0, 1, 64);
        state.phase = EndingPhase::ShowFrame;
        break;
    case 5:
        // No sound is queued, so the one scene 4 started is left alone.
        state.phase = EndingPhase::Playing;
        redraw_sprite_scene(state, resources);
        break;
    case 8:
        // Nothing is drawn here, so the last frame of scene 7 stays in the canvas through the hold
        // and is the picture scene 9 fades.
        sound(state, 1, 5, 48);
        state.phase = EndingPhase::Hold;
        state.retraces = 0;
        break;
    case 9:
        state.phase = EndingPhase::FadeOut;
        state.level = 100;
        break;
    case ending_finished:
        sound(state, 1, 0, 0);
        sound(state, 0, 0, 0);
        clear(state);
        break;
    default: {
        struct Sound {
            std::uint32_t number;
            std::uint32_t volume;
        };
        // Indexed by scene. Only 2, 3, 4, 6 and 7 reach this branch; the empty entries keep the
        // index equal to the scene number.
        constexpr std::array<Sound, 8> sounds = {
            {{}, {}, {2, 48}, {2, 32}, {3, 48}, {}, {4, 48}, {5, 48}}};
        const Sound& s = sounds[static_cast<std::size_t>(scene)];
        sound(state, 0, 0, 0);
        sound(state, 0, s.number, s.volume);
        state.phase = EndingPhase::SceneBegun;
        clear(state);
        break;
    }
    }
}

void show_frame(EndingState& state, const EndingResources& resources) {
    take_picture(state, resources, state.frame);
    // Scene 1 comes out of the orange that the opening led to. Without the test of loops, the
    // orange would return at the start of each repeat.
    const bool fades_in =
        state.frame == 0 && (state.scene == 7 || (state.scene == 1 && state.loops == 1));
    if (fades_in) {
        ending_convert(state, state.scene == 1 ? EndingColours::TowardsOrange
                                               : EndingColours::TowardsBlack);
        state.phase = EndingPhase::FadeIn;
    } else {
        ending_convert(state, EndingColours::Plain);
        state.phase = EndingPhase::Playing;
    }
}

void next_frame(EndingState& state, const EndingResources& resources) {
    // Restarted before the new frame is shown, so the wait for a retrace in ShowFrame counts
    // towards that frame's time.
    state.timer = 0;
    const auto frames = static_cast<int>(resources.pictures[picture_of(state.scene)].frames.size());
    if (++state.frame < frames) {
        state.phase = EndingPhase::ShowFrame;
        return;
    }
    switch (state.scene) {
    case 1:
        // After the first run loops becomes 2 and the animation repeats; after the fourth it
        // becomes 5 and scene 2 begins.
        if (++state.loops > first_loop_runs) {
            begin_scene(state, resources, 2);
        } else {
            state.frame = 0;
            state.phase = EndingPhase::ShowFrame;
        }
        break;
    case 3:
        begin_scene(state, resources, 4);
        break;
    case 6:
        begin_scene(state, resources, 7);
        break;
    // Only scene 7 gets here, as play calls this for scenes 1, 3, 6 and 7.
    default:
        begin_scene(state, resources, 8);
        break;
    }
}

// A sprite scene moves its sprite on by one every `period` ticks and ends after `counts`.
void count_on(EndingState& state, const EndingResources& resources, int period, int counts) {
    if (state.timer < period) {
        return;
    }
    // Ticks beyond the period are dropped, so even a long step moves the sprite on by one count.
    state.timer = 0;
    if (++state.count >= counts) {
        begin_scene(state, resources, state.scene + 1);
    } else {
        redraw_sprite_scene(state, resources);
    }
}

void play(EndingState& state, const EndingResources& resources) {
    switch (state.scene) {
    case 1:
        // The comparison is strict, so a frame lasts at least 11 ticks, not 10.
        if (state.timer > 10) {
            next_frame(state, resources);
        }
        break;
    case 2:
        count_on(state, resources, 11, 48);
        break;
    case 5:
        count_on(state, resources, 32, 13);
        break;
    case 6:
        if (state.timer > 12) {
            next_frame(state, resources);
        }
        break;
    default: // 3 and 7
        if (state.timer > 13) {
            next_frame(state, resources);
        }
        break;
    }
}

void settle_scene(EndingState& state, const EndingResources& resources) {
    // Ticks of the step that settles the scene do not count towards it.
    state.timer = 0;
    if (state.scene == 2) {
        state.phase = EndingPhase::Playing;
        redraw_sprite_scene(state, resources);
    } else if (state.scene == 4) {
        state.phase = EndingPhase::Rising;
        state.scroll = 0;
    } else {
        state.phase = EndingPhase::ShowFrame;
    }
}

} // namespace

std::vector<std::uint32_t> ending_frame_from(std::span<const std::uint32_t> pixels, int width,
                                             int height) {
    if (width < 1 || height < 1 ||
        pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return {};
    }
    std::vector<std::uint32_t> frame(cinematic_pixel_count);
    // Integer division picks the source pixel, without filtering: from a 640x400 frame, target
    // (10, 5) reads source (20, 10). Alpha is forced to opaque.
    for (int y = 0; y < cinematic_height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y * height / cinematic_height) *
                                static_cast<std::size_t>(width);
        for (int x = 0; x < cinematic_width; ++x) {
            frame[static_cast<std::size_t>(y * cinematic_width + x)] =
                pixels[row + static_cast<std::size_t>(x * width / cinematic_width)] | 0xFFu;
        }
    }
    return frame;
}

EndingResources load_ending(const std::filesystem::path& data_folder) {
    EndingResources resources;
    for (std::size_t i = 0; i < picture_files.size(); ++i) {
        resources.pictures[i] = load_picture(data_folder, picture_files[i]);
    }
    for (std::size_t i = 0; i < bank_files.size(); ++i) {
        resources.banks[i] = load_bank(data_folder, bank_files[i]);
    }
    resources.sounds.resize(1);
    for (const char* name : sound_files) {
        DssSound sound = load_dss_sound(data_folder / name);
        sound.loop = false;
        resources.sounds.push_back(std::move(sound));
    }
    return resources;
}

EndingState ending_start(EndingEntry entry) {
    if (!entry.rgba.empty() && entry.rgba.size() != cinematic_pixel_count) {
        fail("Invalid ending RGBA canvas");
    }
    // The canvas is required even when RGBA pixels are given, since later pictures are copied into
    // it without resizing.
    if (entry.canvas.size() != cinematic_pixel_count) {
        fail("Invalid ending entry canvas");
    }
    EndingState state;
    state.entry_rgba = std::move(entry.rgba);
    state.canvas = std::move(entry.canvas);
    state.palette = entry.palette;
    state.rgba.assign(cinematic_pixel_count, black);
    // The level is still 0, so this shows the frame without any orange, its colours only rounded
    // to 6 bits.
    ending_convert(state, EndingColours::TowardsOrange);
    return state;
}

void ending_convert(EndingState& state, EndingColours colours) {
    if (colours == EndingColours::Plain) {
        // Here the level is brightness, with 100 the full palette; in the blends below it is the
        // share of the target colour, so 0 leaves the picture's colours.
        convert_canvas(state.canvas, fade_palette(state.palette, state.level), state.rgba);
        return;
    }
    const BlendTables blend(state.level, colours == EndingColours::TowardsOrange);
    // Reads entry_rgba and writes rgba, so each tint starts from the untouched frame and does not
    // build on the one before. Without such pixels, and in later scenes, the palette is blended
    // and the canvas converted through it.
    if (state.scene == 0 && !state.entry_rgba.empty()) {
        std::transform(state.entry_rgba.begin(), state.entry_rgba.end(), state.rgba.begin(), blend);
        return;
    }
    CinematicPalette palette{};
    std::transform(state.palette.begin(), state.palette.end(), palette.begin(), blend);
    convert_canvas(state.canvas, palette, state.rgba);
}

void ending_step(EndingState& state, const EndingResources& resources, double seconds) {
    if (state.scene == ending_finished) {
        return;
    }
    const DosClockStep clock = state.clock.advance(seconds);
    // Runs in all phases, so the retraces of a fade-in already count towards the first frame's
    // time. The cast makes it wrap at 65536.
    state.timer = static_cast<std::uint16_t>(state.timer + clock.ticks);
    switch (state.phase) {
    case EndingPhase::Opening:
        if (clock.retrace) {
            // Converted before the level rises, so the opening shows 0, 4 and so on up to 96 over
            // 25 retraces.
            ending_convert(state, EndingColours::TowardsOrange);
            state.level += opening_step;
            if (state.level >= 100) {
                begin_scene(state, resources, 1);
            }
        }
        break;
    case EndingPhase::SceneBegun:
        settle_scene(state, resources);
        break;
    case EndingPhase::ShowFrame:
        if (clock.retrace) {
            show_frame(state, resources);
        }
        break;
    case EndingPhase::FadeIn:
        if (clock.retrace) {
            ending_convert(state, state.scene == 1 ? EndingColours::TowardsOrange
                                                   : EndingColours::TowardsBlack);
            state.level -= opening_step;
            if (state.level <= 0) {
                state.level = 0;
                state.phase = EndingPhase::Playing;
            }
        }
        break;
    case EndingPhase::Playing:
        play(state, resources);
        break;
    case EndingPhase::Rising:
        // Redrawing waits for a retrace, but the climb follows the ticks, so its speed does not
        // depend on how often it is drawn.
        if (clock.retrace) {
            redraw_sprite_scene(state, resources);
        }
        state.scroll += clock.ticks;
        if (state.scroll >= rise_ticks) {
            begin_scene(state, resources, 5);
        }
        break;
    case EndingPhase::Hold:
        if (clock.retrace && ++state.retraces >= ending_hold_retraces) {
            begin_scene(state, resources, 9);
        }
        break;
    case EndingPhase::FadeOut:
        if (clock.retrace) {
            ending_convert(state, EndingColours::Plain);
            // One percent per retrace: levels 100 down to 1 are converted, and the clear in
            // begin_scene takes the place of level 0.
            if (--state.level <= 0) {
                begin_scene(state, resources, ending_finished);
            }
        }
        break;
    }
}

std::vector<SoundCommand> take_sounds(EndingState& state) {
    // Leaves the queue empty, so no command is handed over twice.
    return std::exchange(state.sounds, {});
}

CinematicResult play_original_ending(platform::Window& window, platform::Renderer& renderer,
                                     const std::filesystem::path& data_folder, EndingEntry entry,
                                     float gain) {
    return catch_cinematic_failure("Original ending failed: %s", [&] {
        platform::log("Original ending: nominal PIT/70 Hz retrace timing; Escape disabled (see "
                      "ending.md)");
        // Checks the entry before any file is read, so a bad canvas fails early.
        EndingState state = ending_start(std::move(entry));
        const EndingResources resources = load_ending(data_folder);
        CinematicAudio audio;
        // Unlike the introduction, there is no local catch here, so an exception from opening the
        // audio stops the ending before its first scene.
        audio.open(resources.sounds, "Original ending", gain);

        CinematicHostOptions options;
        // The default timing: every loop, the real seconds since the last; no key reaches it.
        options.picture = ScreenPicture::Rgba;
        // The callbacks refer to state and resources, which must stay alive until run_cinematic
        // returns.
        CinematicScene scene;
        scene.step = [&](const SceneStep& step) { ending_step(state, resources, step.seconds); };
        scene.finished = [&] { return state.scene == ending_finished; };
        scene.draw = [&](CinematicScreen& screen) {
            std::copy(state.rgba.begin(), state.rgba.end(), screen.rgba.begin());
        };
        scene.take_sounds = [&] { return take_sounds(state); };
        return run_cinematic(window, renderer, options, scene, &audio);
    });
}

} // namespace korvalen
