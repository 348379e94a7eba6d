#pragma once

// The game screen over the enlarged world: the world is reduced into the view of a 320x200 DOS
// frame, the helmet screens draw into that frame as on the original screen, and every DOS
// pixel that no longer equals the world sample it came from is painted, enlarged, over the
// full-size world. Pure: plain buffers in, plain buffers out.

#include "render/frame_layout.hpp"

#include <cstdint>
#include <functional>
#include <span>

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

// Composes the frame for upload. Without the helmet screen the world is the picture. With it,
// `dos` is the finished 64,000-pixel screen, `edge` widens the panel and `composed` is the
// buffer of composed_size(); the picture may be `dos` itself at 320x150.
ComposedFrame compose_frame(std::span<const std::uint32_t> world, const FrameLayout& layout,
                            bool hud, std::span<const std::uint32_t> dos,
                            const PanelEdgeColor& edge, std::span<std::uint32_t> composed);

} // namespace korvalen
