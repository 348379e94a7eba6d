#pragma once

// The per-segment hit test and the nearest-wall choice, shared by the full scan and the grid
// walk so that both answer bit for bit alike.

#include "render/world_view.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvalen::ray_rules {

struct SegmentHit {
    double t = 0.0;
    double u = 0.0; // clamped to 0..1
};

inline bool hit_segment(const WallSegment& s, double rx, double ry, SegmentHit& hit) {
    const double den = rx * s.dy - ry * s.dx;
    if (std::abs(den) < 1e-9) {
        return false;
    }
    const double t = s.cross / den;
    if (!(t > 1e-6)) {
        return false;
    }
    const double u = (ry * s.rel_x - rx * s.rel_y) / den;
    if (!(u >= -1e-9 && u <= 1.000000001)) {
        return false;
    }
    hit = {t, std::clamp(u, 0.0, 1.0)};
    return true;
}

// Level walls in list order: nearer wins; within the tolerance a facing wall beats one that
// does not face the camera.
class NearestWall {
public:
    void offer(const WallSegment& s, const SegmentHit& hit) {
        if (!std::isfinite(best_.distance) ||
            std::abs(hit.t - best_.distance) > std::max(std::abs(best_.distance), 1.0) * 1e-9) {
            if (hit.t < best_.distance) {
                take(s, hit);
            }
        } else if (s.faces_camera && !best_faces_) {
            take(s, hit);
        }
    }
    const WallHit& result() const { return best_; }

private:
    void take(const WallSegment& s, const SegmentHit& hit) {
        best_ = {hit.t, s.type, hit.u, 1.0};
        best_faces_ = s.faces_camera;
    }

    WallHit best_;
    bool best_faces_ = false;
};

// Door faces only replace a strictly nearer result.
inline void scan_door_faces(std::span<const WallSegment> door_faces, double rx, double ry,
                            WallHit& result) {
    SegmentHit hit;
    for (const WallSegment& s : door_faces) {
        if (hit_segment(s, rx, ry, hit) && hit.t < result.distance) {
            result = {hit.t, s.type, hit.u, s.u_scale};
        }
    }
}

} // namespace korvalen::ray_rules
