#pragma once

// How big the world is drawn for a window, and where the 320x200 game screen samples it. Pure
// arithmetic: the composer and the options page agree on every size through these functions.

#include <array>
#include <cstddef>
#include <optional>

namespace korvalen {

// The original game screen: a 320x150 view above a 50-row instrument panel.
inline constexpr int dos_width = 320;
inline constexpr int dos_height = 200;
inline constexpr int dos_view_height = 150;
inline constexpr int dos_panel_height = 50;
inline constexpr std::size_t dos_pixel_count = 64'000;
inline constexpr double dos_aspect = 4.0 / 3.0;

// The part of the user's settings the picture depends on. The defaults are those used when no
// settings record is given.
struct ViewSettings {
    int aspect = 3; // 0 = 4:3, 1 = 16:9, 2 = 21:9, 3 = the output's own ratio
    bool fisheye = false;
    bool floor_and_ceiling = true;
    bool colored_lights = true;
    int resolution = 1; // integer scale of the view
    bool native = false;
    int native_width = 0; // display size for native mode; 0 when unknown
    int native_height = 0;
    int selected_width = 0; // what the options page shows as chosen
    int selected_height = 0;
    friend bool operator==(const ViewSettings&, const ViewSettings&) = default;
};

struct FrameLayout {
    int world_width = 0;
    int world_height = 0;
    double reference_width = 0.0; // width of the 70-degree view
    int scale = 1;
    bool native = false;
    friend bool operator==(const FrameLayout&, const FrameLayout&) = default;
};

struct PictureSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// Width over height of an aspect setting; the automatic one follows the output (4:3 while the
// output has no height).
double aspect_ratio(int aspect, int output_width, int output_height);

// The world framebuffer for an output of this size. Without the helmet screen the world fills
// the output; with it, the world is the 320x150 view widened to the aspect and enlarged.
FrameLayout compute_layout(int output_width, int output_height, bool hud,
                           const ViewSettings& settings);

// The picture the options page announces for this output: world width by the height the
// panel rows bring it to.
PictureSize layout_preview(int output_width, int output_height, const ViewSettings& settings);

// Columns of the view frame's rounded corners at each end of a view row (0..149).
int view_inset(int view_row);

// Height of the uploaded picture for a layout.
int output_texture_height(const FrameLayout& layout, bool hud);

// The composition buffer, when the picture is neither the world nor the DOS frame.
std::optional<PictureSize> composed_size(const FrameLayout& layout, bool hud);

// Where each pixel of the DOS view samples the world: view row i reads world row rows[i],
// view column j world column columns[j].
struct ViewSamples {
    std::array<int, dos_view_height> rows{};
    std::array<int, dos_width> columns{};
};

// The sample grid of a world framebuffer with this layout (the world must be at least 320x150).
ViewSamples view_samples(const FrameLayout& layout);

} // namespace korvalen
