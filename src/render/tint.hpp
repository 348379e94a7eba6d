#pragma once

namespace korvalen {

// A colour cast over the whole picture (lamps, optics, power surges): a strength in percent
// and a 6-bit colour.
struct Tint {
    int percent = 0;
    int red = 0;
    int green = 0;
    int blue = 0;
    bool optics = false;
    bool active() const { return percent != 0 || optics; }
    friend bool operator==(const Tint&, const Tint&) = default;
};

} // namespace korvalen
