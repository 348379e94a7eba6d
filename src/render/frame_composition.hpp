#pragma once

// The game screen over the enlarged world: the world is reduced into the view of a 320x200 DOS
// frame, the helmet screens draw into that frame as on the original screen, and every DOS
// pixel that no longer equals the world sample it came from is painted, enlarged, over the
// full-size world. Pure: plain buffers in, plain buffers out.
//
// The composition paints into the world's own buffer, which has room for the panel rows below
// the world, and remembers what it painted over: copying a large world for every frame would
// cost more than everything else the composition does.

#include "render/frame_layout.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace korvalen {

enum class PanelSide { Left, Right };

// The colour that widens one panel row (0..49) beyond the 320 original columns.
using PanelEdgeColor = std::function<std::uint32_t(int panel_row, PanelSide side)>;

// A picture for upload; an aspect of 0 stretches it over the whole output. On failure `error`
// holds the message and the picture is empty.
struct ComposedFrame {
    std::span<const std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    double aspect = 0.0;
    const char* error = nullptr;
};

// Writes the world's samples into view rows 0..149 of the DOS frame; the panel rows are left
// as they are. `world` must hold the layout's world size.
void reduce_world(std::span<const std::uint32_t> world, const FrameLayout& layout,
                  const ViewSamples& samples, std::span<std::uint32_t> dos);

// The world pixels a composition painted over, to be put back; and its scratch space.
struct PaintLog {
    struct Run {
        std::size_t start = 0;
        std::size_t length = 0;
    };
    struct Overlay {
        int row = 0;
        int column = 0;
        std::uint32_t value = 0;
    };
    struct Piece {
        int column0 = 0;
        int column1 = 0;
        std::uint32_t value = 0;
    };
    std::vector<Run> runs;
    std::vector<std::uint32_t> saved; // the runs' former pixels, one run after the other
    std::vector<Overlay> overlays;
    std::vector<Piece> pieces;
};

// Composes the frame for upload. `frame` holds the world (layout size) in its first rows and
// has the size of composed_size() when there is one. Without the helmet screen the world is
// the picture. With it, `dos` is the finished 64,000-pixel screen and `edge` widens the panel;
// the overlay pixels and the panel are painted into `frame`, except at 320x150, where the
// picture is `dos` itself.
ComposedFrame compose_frame(std::span<std::uint32_t> frame, const FrameLayout& layout, bool hud,
                            std::span<const std::uint32_t> dos, const PanelEdgeColor& edge,
                            PaintLog& log);

// Gives the world back the pixels the last composition painted over; the panel rows stay.
void restore_world(std::span<std::uint32_t> frame, PaintLog& log);

} // namespace korvalen
