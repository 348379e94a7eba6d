/*
 * Animates one bank of object images in place, driven by a tick. compose_objects picks the bank's
 * routine, which pastes source images into destination images and, when asked, rotates pixel
 * columns inside others. What is pasted depends on the tick alone, so repeating a tick pastes the
 * same images; rotation moves pixels on from where the last call left them, so its outcome depends
 * on how often it has run. Indices and colours are changed together, which keeps the two arrays in
 * step.
 */
#include "render/object_sprites.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace korvalen {
namespace {

// Rotating columns of one image: the first image column, then (start row, length) per column.
struct RotationTable {
    int first_column = 0;
    std::vector<std::pair<int, int>> columns;
};

// Each run is ((start row, length), repeat) and expands to that many equal columns, so neighbours
// of the same shape are written once.
RotationTable make_table(int first_column,
                         std::initializer_list<std::pair<std::pair<int, int>, int>> runs) {
    RotationTable table{first_column, {}};
    for (const auto& [column, repeat] : runs) {
        table.columns.insert(table.columns.end(), static_cast<std::size_t>(repeat), column);
    }
    return table;
}

// The runs expand to 16 columns, image columns 3 to 18. {11, 34} makes column 3 turn rows 11 to
// 45, one row more than its length, as rotate also moves the row at start + length. The table is
// built once, on the first call.
const RotationTable& r1() {
    static const RotationTable t = make_table(3, {{{11, 34}, 1},
                                                  {{10, 36}, 1},
                                                  {{9, 38}, 2},
                                                  {{8, 39}, 9},
                                                  {{9, 38}, 1},
                                                  {{10, 36}, 1},
                                                  {{11, 35}, 1}});
    return t;
}

const RotationTable& r2() {
    static const RotationTable t = make_table(0, {{{2, 83}, 1}, {{1, 85}, 2}, {{2, 83}, 1}});
    return t;
}

const RotationTable& r3() {
    static const RotationTable t = make_table(2, {{{40, 52}, 3},
                                                  {{38, 54}, 1},
                                                  {{34, 59}, 1},
                                                  {{33, 60}, 1},
                                                  {{33, 61}, 3},
                                                  {{33, 62}, 3},
                                                  {{34, 61}, 2},
                                                  {{35, 59}, 1},
                                                  {{37, 57}, 1},
                                                  {{40, 53}, 4},
                                                  {{40, 52}, 3}});
    return t;
}

const RotationTable& r4() {
    static const RotationTable t = make_table(5, {{{43, 22}, 1},
                                                  {{42, 23}, 1},
                                                  {{41, 25}, 1},
                                                  {{40, 26}, 2},
                                                  {{40, 27}, 1},
                                                  {{39, 28}, 10},
                                                  {{40, 27}, 1},
                                                  {{40, 26}, 2},
                                                  {{41, 25}, 1},
                                                  {{42, 23}, 1},
                                                  {{43, 22}, 1}});
    return t;
}

const RotationTable& r5() {
    static const RotationTable t = make_table(5, {{{21, 32}, 1},
                                                  {{15, 39}, 1},
                                                  {{11, 45}, 1},
                                                  {{10, 47}, 1},
                                                  {{10, 48}, 2},
                                                  {{10, 49}, 3},
                                                  {{10, 48}, 2},
                                                  {{10, 47}, 1},
                                                  {{11, 45}, 1},
                                                  {{15, 39}, 1},
                                                  {{21, 32}, 1}});
    return t;
}

// Negative sizes count as zero, so that the cast cannot turn them into huge numbers. Both arrays
// must match the size, since paste and rotate use the same offsets for each.
bool consistent(const Sprite& s) {
    const auto pixels = static_cast<std::size_t>(std::max(s.width, 0)) *
                        static_cast<std::size_t>(std::max(s.height, 0));
    return s.indices.size() == pixels && s.colors.size() == pixels;
}

Sprite& image_at(ObjectSet& set, int image) {
    if (image < 0 || static_cast<std::size_t>(image) >= set.sprites.size()) {
        throw std::runtime_error("Invalid original OBJET animation image");
    }
    return set.sprites[static_cast<std::size_t>(image)];
}

// Copies the whole source image (indices and colours) into the destination at (x, y).
void paste(ObjectSet& set, int source, int destination, int x, int y) {
    Sprite& dst = image_at(set, destination);
    const Sprite& src = image_at(set, source);
    if (!consistent(src) || !consistent(dst) || x + src.width > dst.width ||
        y + src.height > dst.height) {
        throw std::runtime_error("Invalid original OBJET composition bounds");
    }
    for (int r = 0; r < src.height; ++r) {
        const auto from = static_cast<std::size_t>(r) * src.width;
        const auto to = static_cast<std::size_t>(y + r) * dst.width + x;
        std::copy_n(src.indices.begin() + from, src.width, dst.indices.begin() + to);
        std::copy_n(src.colors.begin() + from, src.width, dst.colors.begin() + to);
    }
}

// Every other column turns one row up per tick, alternating with its neighbours, so the
// surface seems to ripple.
void rotate(ObjectSet& set, int image, const RotationTable& table, std::uint16_t tick) {
    Sprite& s = image_at(set, image);
    const auto n = static_cast<int>(table.columns.size());
    for (int i = 0; i < n; ++i) {
        // Parity picks the half that moves: with 16 columns, tick 0 moves the even i and tick 1
        // the odd ones. Calling twice with the same tick moves the same half twice.
        if ((n - i + tick) % 2 != 0) {
            continue;
        }
        const int column = table.first_column + i;
        const auto [start, length] = table.columns[static_cast<std::size_t>(i)];
        // The row at start + length takes part too, so the image needs at least start + length + 1
        // rows.
        if (!consistent(s) || column >= s.width || start + length >= s.height) {
            throw std::runtime_error("Invalid original OBJET column rotation");
        }
        const auto at = [&](int row) { return static_cast<std::size_t>(row) * s.width + column; };
        // The top pixel is held back, since the upward shift overwrites it, and goes in again at
        // the bottom. Nothing is lost: a column of length 34 cycles 35 rows and is back where it
        // began after 35 moves.
        const std::uint8_t index = s.indices[at(start)];
        const Rgb color = s.colors[at(start)];
        for (int row = start; row < start + length; ++row) {
            s.indices[at(row)] = s.indices[at(row + 1)];
            s.colors[at(row)] = s.colors[at(row + 1)];
        }
        s.indices[at(start + length)] = index;
        s.colors[at(start + length)] = color;
    }
}

int ping(unsigned t) {
    static constexpr std::array<int, 4> p{0, 1, 2, 1};
    return p[t % 4];
}

// Both ends last two ticks here, while in ping each end lasts one.
int swing(unsigned t) {
    static constexpr std::array<int, 8> q{0, 1, 2, 3, 3, 2, 1, 0};
    return q[t % 8];
}

// Climbs to 5 and back in ten ticks, then rests at 0 for the other 22 of every 32.
int bank5_flash(unsigned t) {
    static constexpr std::array<int, 10> c{0, 1, 2, 3, 4, 5, 4, 3, 2, 1};
    return t % 32 < 10 ? c[t % 32] : 0;
}

int as_int(unsigned v) {
    return static_cast<int>(v);
}

void compose_bank1(ObjectSet& set, unsigned t, bool rotating) {
    if (rotating) {
        rotate(set, 4, r1(), static_cast<std::uint16_t>(t));
        rotate(set, 5, r2(), static_cast<std::uint16_t>(t));
    }
    // Sources 22 to 29 are four pairs: tick 1 pastes 24 at row 27 and 25 at row 51 of the same
    // image.
    paste(set, 22 + 2 * as_int(t % 4), 15, 3, 27);
    paste(set, 23 + 2 * as_int(t % 4), 15, 3, 51);
    paste(set, 30 + ping(t), 16, 2, 21);
    // The minimum runs 0 1 2 3 4 3 2 1 over eight ticks, so sources 33 to 37 play up and back.
    paste(set, 33 + as_int(std::min(t % 8, 8 - t % 8)), 17, 15, 65);
    paste(set, 38 + as_int(t % 2), 17, 15, 88);
    paste(set, 40 + as_int(t % 4), 17, 15, 104);
}

void compose_bank2(ObjectSet& set, unsigned t) {
    paste(set, 21 + as_int((t >> 1) & 1), 18, 6, 37);
    paste(set, 23 + as_int(std::min(t % 8, 6u)), 19, 41, 0);
    // Plays 30 to 43 once, then holds 43 until the 32 ticks are over. The line above holds 29 in
    // the same way for the last two ticks of eight.
    paste(set, 30 + as_int(std::min(t % 32, 13u)), 20, 24, 10);
}

void compose_bank3(ObjectSet& set, unsigned t, bool rotating) {
    if (rotating) {
        rotate(set, 14, r3(), static_cast<std::uint16_t>(t));
    }
    paste(set, 29 + ping(t), 13, 19, 22);
    paste(set, 32 + as_int(t % 2), 19, 11, 0);
}

void compose_bank4(ObjectSet& set, unsigned t) {
    // Both pastes change together every four ticks: 22 goes with 24, and 23 with 25.
    paste(set, 22 + as_int((t >> 2) & 1), 21, 0, 6);
    paste(set, 24 + as_int((t >> 2) & 1), 21, 62, 6);
}

void compose_bank5(ObjectSet& set, unsigned t, bool rotating) {
    if (rotating) {
        rotate(set, 11, r4(), static_cast<std::uint16_t>(t));
    }
    paste(set, 14 + bank5_flash(t), 12, 5, 60);
    paste(set, 20 + as_int(t % 7), 13, 0, 46);
}

void compose_bank7(ObjectSet& set, unsigned t) {
    paste(set, 27 + swing(t), 25, 8, 34);
    paste(set, 31 + swing(t), 26, 15, 55);
}

void compose_bank8(ObjectSet& set, unsigned t, bool rotating) {
    paste(set, 23 + as_int(t % 5), 20, 2, 6);
    paste(set, 28 + ping(t), 21, 4, 14);
    if (rotating) {
        rotate(set, 22, r5(), static_cast<std::uint16_t>(t));
    }
}

void compose_bank9(ObjectSet& set, unsigned t) {
    const unsigned m = t % 16;
    // r runs from 0 to 7 and back over 16 ticks, and the limits below make the last frames linger:
    // image 32 for six ticks, image 37 for eight. At t = 12, r is 3 and images 30 and 36 are
    // pasted.
    const int r = as_int(m < 8 ? m : 15 - m);
    for (const int y : {21, 30, 40, 48, 57}) {
        paste(set, 27 + std::min(r, 5), 17, 2, y);
    }
    paste(set, 33 + std::min(r, 4), 18, 7, 36);
}

} // namespace

void compose_objects(ObjectSet& set, std::uint16_t tick, bool rotate) {
    if (!set.animated) {
        return;
    }
    const unsigned t = tick;
    // A bank without a case, such as 6, keeps its images as they are even when the set is marked
    // animated.
    switch (set.bank) {
    case 1:
        compose_bank1(set, t, rotate);
        break;
    case 2:
        compose_bank2(set, t);
        break;
    case 3:
        compose_bank3(set, t, rotate);
        break;
    case 4:
        compose_bank4(set, t);
        break;
    case 5:
        compose_bank5(set, t, rotate);
        break;
    case 7:
        compose_bank7(set, t);
        break;
    case 8:
        compose_bank8(set, t, rotate);
        break;
    case 9:
        compose_bank9(set, t);
        break;
    default:
        break;
    }
}

} // namespace korvalen
