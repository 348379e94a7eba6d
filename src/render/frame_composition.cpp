/*
 * Turns an enlarged world and a finished DOS screen into one picture for upload, working inside
 * the world's own buffer. compose_frame checks the sizes and picks a composer; the composer lists
 * the DOS view pixels that differ from their world samples, lets Painter enlarge them over the
 * world while logging what they cover, and writes the panel below. The order for a frame is
 * reduce_world, drawing into the DOS frame, compose_frame, use of the returned picture,
 * restore_world. The picture is a view into the caller's buffers, so restoring too early would
 * wipe the overlays from it.
 */
#include "render/frame_composition.hpp"

#include <algorithm>
#include <cmath>

namespace korvalen {
namespace {

using Pixels = std::span<const std::uint32_t>;
using Target = std::span<std::uint32_t>;

// Widens before multiplying, so a large buffer does not overflow int. With column 0 it also gives
// the pixel count of `row` whole rows, which is how the size checks use it.
std::size_t index(int row, int column, int width) {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(column);
}

std::ptrdiff_t offset(int row, int column, int width) {
    return static_cast<std::ptrdiff_t>(index(row, column, width));
}

ComposedFrame failure(const char* message) {
    ComposedFrame frame;
    frame.error = message;
    return frame;
}

ComposedFrame picture(Pixels pixels, int width, int height, double aspect) {
    return {pixels.first(index(height, 0, width)), width, height, aspect, nullptr};
}

// Paints enlarged overlay pixels over the world, keeping what was there. Pixels that touch
// along a row band are painted and remembered as one run per output row: a weapon is a few
// runs, not one per pixel and row.
class Painter {
public:
    Painter(Target frame, int width, PaintLog& log) : frame_(frame), width_(width), log_(log) {
        log_.pieces.clear();
    }
    // The last run has no successor to trigger its flush, so it is painted here. The composers
    // keep their painter in an inner scope that ends before the picture is returned.
    ~Painter() { flush(); }
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Pieces collect while they share a row band and start where the last one ended. Half-open
    // columns 113..114 and 114..115 join; a piece starting at 116 flushes them first. Joining
    // works because find_overlays lists pixels row by row and left to right.
    void paint(int row0, int row1, int column0, int column1, std::uint32_t value) {
        if (row0 >= row1 || column0 >= column1) {
            return;
        }
        if (!log_.pieces.empty() &&
            (row0 != row0_ || row1 != row1_ || column0 != log_.pieces.back().column1)) {
            flush();
        }
        row0_ = row0;
        row1_ = row1;
        log_.pieces.push_back({column0, column1, value});
    }

private:
    void flush() {
        if (log_.pieces.empty()) {
            return;
        }
        const int first = log_.pieces.front().column0;
        const auto length = static_cast<std::size_t>(log_.pieces.back().column1 - first);
        // A band is not contiguous in memory, so each output row becomes its own run. The old
        // pixels are saved before the fill; the other way round, restore_world would write the
        // overlay back.
        for (int y = row0_; y < row1_; ++y) {
            const std::size_t start = index(y, first, width_);
            const auto at = frame_.begin() + static_cast<std::ptrdiff_t>(start);
            log_.runs.push_back({start, length});
            log_.saved.insert(log_.saved.end(), at, at + static_cast<std::ptrdiff_t>(length));
            for (const PaintLog::Piece& piece : log_.pieces) {
                std::fill(frame_.begin() + offset(y, piece.column0, width_),
                          frame_.begin() + offset(y, piece.column1, width_), piece.value);
            }
        }
        log_.pieces.clear();
    }

    Target frame_;
    int width_;
    PaintLog& log_;
    int row0_ = 0;
    int row1_ = 0;
};

void fill_row(Target frame, int width, int row, int column0, int column1, std::uint32_t value) {
    std::fill(frame.begin() + offset(row, column0, width),
              frame.begin() + offset(row, column1, width), value);
}

// The DOS view pixels that differ from the world sample they were made from. Found before any
// painting, so that a corner piece moved over another pixel's sample cannot change the answer.
void find_overlays(Pixels frame, int width, Pixels dos, const ViewSamples& samples, PaintLog& log) {
    log.overlays.clear();
    for (int i = 0; i < dos_view_height; ++i) {
        const std::size_t row = index(samples.rows[static_cast<std::size_t>(i)], 0, width);
        const std::uint32_t* view = dos.data() + index(i, 0, dos_width);
        for (int j = 0; j < dos_width; ++j) {
            const std::uint32_t value = view[j];
            // Equality is the only test: an overlay pixel drawn in exactly its world sample's
            // colour is not listed, and the world stays visible there at full detail.
            if (value != frame[row + static_cast<std::size_t>(
                                         samples.columns[static_cast<std::size_t>(j)])]) {
                log.overlays.push_back({i, j, value});
            }
        }
    }
}

// The corner pieces of the view frame stay at the far ends of a widened view; everything else
// keeps its place in the centred 320 columns. `extra` is how much wider than 320 the view is.
double overlay_column(int i, int j, double centred, double extra) {
    // At a view width of 427, row 0 has an inset of 60: columns 0..59 stay, 260..319 move by 107
    // to 367..426, and 60..259 move by 53 to 113..312. With no extra width the corners follow the
    // rest.
    const int inset = view_inset(i);
    if (extra > 0.0 && j < inset) {
        return j;
    }
    if (extra > 0.0 && j >= dos_width - inset) {
        return j + extra;
    }
    return j + centred;
}

// Panel row r at DOS column u: the original panel, or an edge colour beyond it.
std::uint32_t panel_pixel(Pixels dos, int r, double u, std::uint32_t left, std::uint32_t right) {
    // Tested before the cast below, which truncates towards zero: -0.5 would otherwise become
    // column 0 instead of the left edge colour.
    if (u < 0.0) {
        return left;
    }
    if (u >= dos_width) {
        return right;
    }
    return dos[index(dos_view_height + r, static_cast<int>(u), dos_width)];
}

ComposedFrame compose_wide(Target frame, int width, Pixels dos, const ViewSamples& samples,
                           const PanelEdgeColor& edge, PaintLog& log) {
    // An empty std::function throws when called, so it is refused before anything is painted.
    if (!edge) {
        return failure("Missing original HUD for widescreen panel");
    }
    if (frame.size() != index(dos_height, 0, width)) {
        return failure("Invalid high-resolution composition dimensions");
    }
    // With an odd surplus the right border is one column wider: 427 gives 53 on the left and 54 on
    // the right. view_samples halves the same way, which keeps overlays over the pixels they were
    // compared with.
    const int border = (width - dos_width) / 2;
    find_overlays(frame, width, dos, samples, log);
    {
        Painter painter(frame, width, log);
        for (const PaintLog::Overlay& o : log.overlays) {
            const auto column =
                static_cast<int>(overlay_column(o.row, o.column, border, width - dos_width));
            painter.paint(o.row, o.row + 1, column, column + 1, o.value);
        }
    }
    for (int r = 0; r < dos_panel_height; ++r) {
        const int y = dos_view_height + r;
        fill_row(frame, width, y, 0, border, edge(r, PanelSide::Left));
        std::copy_n(dos.begin() + offset(y, 0, dos_width), dos_width,
                    frame.begin() + offset(y, border, width));
        fill_row(frame, width, y, border + dos_width, width, edge(r, PanelSide::Right));
    }
    return picture(frame, width, dos_height, width / 320.0 * dos_aspect);
}

ComposedFrame compose_scaled(Target frame, int width, int height, Pixels dos,
                             const ViewSamples& samples, const PanelEdgeColor& edge,
                             PaintLog& log) {
    if (!edge) {
        return failure("Missing original HUD for high-resolution view");
    }
    // A world of 854x300 gives d = 2, n = 427, centred = 53 and a total height of 400. Heights of
    // 151 to 299 give d = 1 and are refused, as is a width that d does not divide or that holds
    // fewer than 320 columns.
    const int d = height / dos_view_height;
    if (d < 2 || width % d != 0 || width / d < dos_width) {
        return failure("Invalid internal rendering scale");
    }
    const int total_height = height + dos_panel_height * d;
    if (frame.size() != index(total_height, 0, width)) {
        return failure("Invalid high-resolution composition dimensions");
    }
    const int n = width / d;
    const int centred = (n - dos_width) / 2;
    find_overlays(frame, width, dos, samples, log);
    {
        Painter painter(frame, width, log);
        for (const PaintLog::Overlay& o : log.overlays) {
            const auto w =
                static_cast<int>(overlay_column(o.row, o.column, centred, n - dos_width));
            painter.paint(o.row * d, (o.row + 1) * d, w * d, (w + 1) * d, o.value);
        }
    }
    for (int r = 0; r < dos_panel_height; ++r) {
        const std::uint32_t left = edge(r, PanelSide::Left);
        const std::uint32_t right = edge(r, PanelSide::Right);
        const int y0 = height + r * d;
        for (int k = 0; k < n; ++k) {
            fill_row(frame, width, y0, k * d, (k + 1) * d,
                     panel_pixel(dos, r, k - centred, left, right));
        }
        // The row at y0 is finished by now, so the other d - 1 rows are plain copies of it.
        for (int t = 1; t < d; ++t) {
            std::copy_n(frame.begin() + offset(y0, 0, width), width,
                        frame.begin() + offset(y0 + t, 0, width));
        }
    }
    return picture(frame, width, total_height, n / 320.0 * dos_aspect);
}

// The result may equal `high`, one past the last index, because it bounds a half-open range and is
// not used as an index.
int clamped_round(double value, int high) {
    return std::clamp(static_cast<int>(std::lround(value)), 0, high);
}

void native_panel(Target frame, int width, int height, int total_height, Pixels dos, double s,
                  double left_offset, const PanelEdgeColor& edge) {
    // No panel row is -1, so the first output row is built from pixels and the copy branch has a
    // finished row above it. With s = 4.5, four or five output rows share one panel row.
    int previous = -1;
    for (int y = height; y < total_height; ++y) {
        const int r = std::clamp(static_cast<int>((y - height) / s), 0, dos_panel_height - 1);
        if (r == previous) {
            std::copy_n(frame.begin() + offset(y - 1, 0, width), width,
                        frame.begin() + offset(y, 0, width));
            continue;
        }
        previous = r;
        const std::uint32_t left = edge(r, PanelSide::Left);
        const std::uint32_t right = edge(r, PanelSide::Right);
        for (int x = 0; x < width; ++x) {
            frame[index(y, x, width)] = panel_pixel(dos, r, x / s - left_offset, left, right);
        }
    }
}

ComposedFrame compose_native(Target frame, int width, int height, Pixels dos,
                             const ViewSamples& samples, const PanelEdgeColor& edge,
                             PaintLog& log) {
    if (!edge) {
        return failure("Missing HUD for native resolution");
    }
    // Has to round as composed_size does, or the size check refuses the buffer: 674 world rows
    // give 898.67, so 899.
    const int total_height = static_cast<int>(std::lround(height * 200.0 / 150.0));
    if (frame.size() != index(total_height, 0, width)) {
        return failure("Invalid native video framebuffer");
    }
    // s is the number of output pixels per DOS pixel and may be fractional. left_offset goes below
    // zero when the world is narrower than 320 such pixels; extra is then held at 0, so
    // overlay_column shifts the corners with everything else.
    const double s = height / 150.0;
    const double left_offset = (width / s - 320.0) / 2.0;
    const double extra = width / s > 320.0 ? width / s - 320.0 : 0.0;
    find_overlays(frame, width, dos, samples, log);
    {
        Painter painter(frame, width, log);
        for (const PaintLog::Overlay& o : log.overlays) {
            const double p = overlay_column(o.row, o.column, left_offset, extra);
            // Both edges are rounded, not the size, so neighbours meet. At a height of 200, s is
            // 1.333 and DOS rows 0, 1 and 2 cover output rows 0, 1..2 and 3. A pixel clamped to no
            // area is dropped by paint.
            painter.paint(clamped_round(o.row * s, height), clamped_round((o.row + 1) * s, height),
                          clamped_round(p * s, width), clamped_round((p + 1.0) * s, width),
                          o.value);
        }
    }
    native_panel(frame, width, height, total_height, dos, s, left_offset, edge);
    return picture(frame, width, total_height, width / (s * 320.0) * dos_aspect);
}

} // namespace

// `samples` has to be the grid view_samples gives for this layout: compose_frame recomputes that
// grid and compares against it, so another grid would make untouched world pixels count as
// overlays.
void reduce_world(std::span<const std::uint32_t> world, const FrameLayout& layout,
                  const ViewSamples& samples, std::span<std::uint32_t> dos) {
    const int width = layout.world_width;
    for (int i = 0; i < dos_view_height; ++i) {
        const std::size_t row = index(samples.rows[static_cast<std::size_t>(i)], 0, width);
        std::uint32_t* target = dos.data() + index(i, 0, dos_width);
        for (int j = 0; j < dos_width; ++j) {
            target[j] =
                world[row + static_cast<std::size_t>(samples.columns[static_cast<std::size_t>(j)])];
        }
    }
}

ComposedFrame compose_frame(std::span<std::uint32_t> frame, const FrameLayout& layout, bool hud,
                            std::span<const std::uint32_t> dos, const PanelEdgeColor& edge,
                            PaintLog& log) {
    // Cleared before the checks, so that after a refused or plain frame restore_world finds
    // nothing to write.
    log.runs.clear();
    log.saved.clear();
    const int width = layout.world_width;
    const int height = layout.world_height;
    if (width <= 0 || height <= 0 || frame.size() < index(height, 0, width)) {
        return failure("Invalid fisheye world framebuffer");
    }
    if (!hud) {
        return picture(frame, width, height, 0.0);
    }
    if (dos.size() != dos_pixel_count) {
        return failure("Invalid HUD framebuffer");
    }
    const ViewSamples samples = view_samples(layout);
    if (height == dos_view_height && width == dos_width) {
        return picture(dos, dos_width, dos_height, dos_aspect);
    }
    // Height is tested before `native`: a native layout of exactly 150 rows takes this 1:1 path,
    // as it does in composed_size.
    if (height == dos_view_height && width > dos_width) {
        return compose_wide(frame, width, dos, samples, edge, log);
    }
    if (height > dos_view_height && !layout.native) {
        return compose_scaled(frame, width, height, dos, samples, edge, log);
    }
    if (height > dos_view_height) {
        return compose_native(frame, width, height, dos, samples, edge, log);
    }
    return failure("Invalid internal rendering scale");
}

void restore_world(std::span<std::uint32_t> frame, PaintLog& log) {
    // `saved` holds no positions of its own; it is walked in step with the runs, in the order
    // flush appended both. Emptying the log afterwards makes a second call do nothing.
    auto saved = log.saved.begin();
    for (const PaintLog::Run& run : log.runs) {
        std::copy_n(saved, run.length, frame.begin() + static_cast<std::ptrdiff_t>(run.start));
        saved += static_cast<std::ptrdiff_t>(run.length);
    }
    log.runs.clear();
    log.saved.clear();
}

} // namespace korvalen
