/*
 * Moves a circle through wall segments by repeatedly finding the earliest contact, advancing to
 * just before it and continuing with the part of the motion that runs along the surface. A
 * ContactSearch lives for one iteration: it is fed all segments and keeps the best contact, as a
 * fraction of the displacement and a unit normal pointing at the circle. slide_move ends when
 * nothing is in the way, the motion is used up or the iterations run out.
 */
#include "world/movement.hpp"

#include <algorithm>
#include <cmath>

namespace korvalen {
namespace {

struct Contact {
    double t = 0.0;
    Vec2 normal;
};

// Motion parallel to a surface or away from it is no contact; otherwise a circle sliding along a
// wall would be stopped by that wall again in the next iteration.
constexpr double into_threshold = -1e-10;

Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
Vec2 operator*(double k, Vec2 v) {
    return {k * v.x, k * v.y};
}
double length(Vec2 v) {
    return std::hypot(v.x, v.y);
}

Vec2 closest_point(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 d = b - a;
    const double length_sq = dot(d, d);
    // A segment without length is treated as a point, which avoids dividing by zero.
    if (length_sq <= 0.0) {
        return a;
    }
    double t = dot(p - a, d) / length_sq;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return a + t * d;
}

class ContactSearch {
public:
    ContactSearch(Vec2 start, Vec2 displacement, double radius)
        : p_(start), d_(displacement), r_(radius) {}

    void test(const CollisionSegment& segment) {
        const Vec2 a{segment.x0, segment.y0};
        const Vec2 b{segment.x1, segment.y1};
        test_overlap(a, b);
        test_body(a, b);
        test_endpoint(a);
        test_endpoint(b);
    }

    const std::optional<Contact>& best() const { return best_; }

private:
    bool moves_into(Vec2 normal) const { return dot(normal, d_) < into_threshold; }

    void offer(double t, Vec2 normal) {
        // The strict comparison leaves the first contact found in place when two have the same t.
        if (moves_into(normal) && (!best_ || t < best_->t)) {
            best_ = Contact{t, normal};
        }
    }

    void test_overlap(Vec2 a, Vec2 b) {
        const Vec2 c = closest_point(p_, a, b);
        const double distance = length(p_ - c);
        if (!(distance < r_)) {
            return;
        }
        // With the centre on the segment there is no direction away from it, so the normal opposes
        // the motion. slide_move stops below a length of 1e-10, so the displacement here is not
        // zero.
        const Vec2 normal =
            distance <= 1e-12 ? (-1.0 / length(d_)) * d_ : (1.0 / distance) * (p_ - c);
        // A contact already found at t = 0 stays; one further along is beaten.
        if (moves_into(normal) && (!best_ || best_->t > 0.0)) {
            best_ = Contact{0.0, normal};
        }
    }

    // Tests the straight sides of the segment, as two lines one radius away from it; the round
    // ends are left to test_endpoint.
    void test_body(Vec2 a, Vec2 b) {
        const double len = length(b - a);
        if (len <= 0.0) {
            return;
        }
        const Vec2 along = (1.0 / len) * (b - a);
        const Vec2 normal{-along.y, along.x};
        const double approach = dot(d_, normal);
        if (approach == 0.0) {
            return;
        }
        const double offset = dot(p_ - a, normal);
        for (const double side : {1.0, -1.0}) {
            // With radius 30, a centre 100 in front of the wall and a move of 100 straight at it,
            // offset is 100 and approach -100. The near side gives t = 0.7 and the far side 1.3,
            // which is dropped.
            const double t = (side * r_ - offset) / approach;
            if (!(t >= 0.0 && t <= 1.0)) {
                continue;
            }
            const Vec2 touch = p_ + t * d_ + (-side * r_) * normal;
            const double s = dot(touch - a, along);
            if (s >= 0.0 && s <= len) {
                offer(t, side * normal);
            }
        }
    }

    void test_endpoint(Vec2 e) {
        const Vec2 rel = p_ - e;
        const double qa = dot(d_, d_);
        const double qb = 2.0 * dot(rel, d_);
        const double qc = dot(rel, rel) - r_ * r_;
        const double disc = qb * qb - 4.0 * qa * qc;
        if (disc < 0.0) {
            return;
        }
        // The smaller root is where the centre enters the circle around the endpoint. If it starts
        // inside, that root is negative and test_overlap deals with the contact.
        const double t = (-qb - std::sqrt(disc)) / (2.0 * qa);
        if (t >= 0.0 && t <= 1.0) {
            // At the touch the centre is one radius from the endpoint, so dividing by the radius
            // gives a unit normal.
            offer(t, (1.0 / r_) * (rel + t * d_));
        }
    }

    Vec2 p_;
    Vec2 d_;
    double r_;
    std::optional<Contact> best_;
};

bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

} // namespace

Vec2 slide_move(std::span<const CollisionSegment> segments, Vec2 start, Vec2 displacement,
                const SlideParams& params) {
    if (!finite(start) || !finite(displacement) || !std::isfinite(params.radius) ||
        !(params.radius > 0.0) || !std::isfinite(params.skin) || params.skin < 0.0) {
        return start;
    }
    Vec2 p = start;
    Vec2 d = displacement;
    for (int iteration = 0; iteration < params.max_iterations; ++iteration) {
        const double distance = length(d);
        if (!(distance >= 1e-10)) {
            break;
        }
        ContactSearch search(p, d, params.radius);
        for (const CollisionSegment& segment : segments) {
            search.test(segment);
        }
        if (!search.best()) {
            return p + d;
        }
        const Contact contact = *search.best();
        // The skin is a length and t a fraction, hence the division: for a move of 100 and a skin
        // of 0.0001, a contact at 0.7 becomes 0.699999. The clamp prevents a step backwards.
        const double reached = std::max(contact.t - params.skin / distance, 0.0);
        p = p + reached * d;
        d = (1.0 - reached) * d;
        const double into = dot(contact.normal, d);
        if (into < 0.0) {
            // Removes the part heading into the wall and keeps the rest: (3, -4) against normal
            // (0, 1) becomes (3, 0).
            d = d + (-into) * contact.normal;
        }
    }
    return p;
}

} // namespace korvalen
