/*
 * Draws a level as one SVG text. The level's bounds fix a Page, which turns level coordinates into
 * page coordinates, and the drawing functions append their elements to one shared stream through
 * it. SVG paints later elements over earlier ones, so the order of calls in level_svg sets the
 * layers, from polygons at the bottom to the scale bar on top. Vertex and sector numbers taken
 * from the level are checked before they are followed, and an item whose reference leads nowhere
 * is left out.
 */
#include "dump/level_map.hpp"

#include "world/camera.hpp"
#include "world/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <sstream>
#include <vector>

namespace korvalen::dump {
namespace {

// Level units added on each of the four sides. The scale bar and its label are placed in the
// bottom strip this leaves free.
constexpr double margin = 400.0;
constexpr double scale_bar_length = 1000.0;
// The picture's size in pixels beside its size in level units.
constexpr double pixels_per_unit = 0.125;

constexpr const char* wall_color = "#d8d8d8";
constexpr const char* door_color = "#f0a030";
constexpr const char* entity_color = "#40c8e0";
constexpr const char* enemy_color = "#e04848";
constexpr const char* route_color = "#c060f0";
constexpr const char* polygon_route_color = "#60d060";

// Starts inside out, with the minimum above the maximum, so the first point added sets all four
// sides without a special case.
struct Bounds {
    double min_x = std::numeric_limits<double>::infinity();
    double min_y = std::numeric_limits<double>::infinity();
    double max_x = -std::numeric_limits<double>::infinity();
    double max_y = -std::numeric_limits<double>::infinity();

    void add(Vec2 p) {
        min_x = std::min(min_x, p.x);
        min_y = std::min(min_y, p.y);
        max_x = std::max(max_x, p.x);
        max_y = std::max(max_y, p.y);
    }
};

// Covers sector vertices only; enemies and route points do not widen the page. The vertex index
// runs within the sector's own list, which is why the result is dereferenced without a test.
Bounds level_bounds(const Level& level) {
    Bounds bounds;
    for (const Sector& sector : level.sectors) {
        for (std::size_t v = 0; v < sector.vertices.size(); ++v) {
            bounds.add(*world_vertex(sector, v));
        }
    }
    // Without a single vertex the sides are still infinite. One point at the origin gives a finite
    // page of 800 by 800, made of margins alone.
    if (!std::isfinite(bounds.min_x)) {
        bounds.add({0.0, 0.0});
    }
    return bounds;
}

// Level +Y points up on the page, as in the engine's own map.
class Page {
public:
    // Bounds of 0 to 1000 in x and 0 to 500 in y give left -400, top 900, width 1800 and height
    // 1300, so level point (0, 500) lands at (400, 400).
    explicit Page(const Bounds& bounds)
        : left_(bounds.min_x - margin), top_(bounds.max_y + margin),
          width_(bounds.max_x - bounds.min_x + 2 * margin),
          height_(bounds.max_y - bounds.min_y + 2 * margin) {}

    double width() const { return width_; }
    double height() const { return height_; }
    double x(double level_x) const { return level_x - left_; }
    // SVG's y grows downwards, so the level's y is subtracted from the top edge instead of being
    // offset like x.
    double y(double level_y) const { return top_ - level_y; }
    // Formats one "x,y" entry of a points attribute. The stream's default precision keeps six
    // significant digits, so 1234.5678 is written as 1234.57.
    std::string point(Vec2 p) const {
        std::ostringstream out;
        out << x(p.x) << "," << y(p.y);
        return out.str();
    }

private:
    double left_;
    double top_;
    double width_;
    double height_;
};

// For positions stored relative to their sector: polygon routes, enemies and the player start.
// Sector routes are already in world coordinates and must not pass through here.
Vec2 local_to_world(const Sector& sector, double x, double y) {
    return {sector.origin_x + x, sector.origin_y + y};
}

// The extra text is pasted in as further attributes, so it must begin with a space. The title is
// written unescaped, so callers have to keep "<" and "&" out of it; here they build titles from
// numbers and fixed words.
void line(std::ostream& out, const Page& page, Vec2 a, Vec2 b, const char* color, double width,
          const std::string& title, const char* extra = "") {
    out << "<line x1=\"" << page.x(a.x) << "\" y1=\"" << page.y(a.y) << "\" x2=\"" << page.x(b.x)
        << "\" y2=\"" << page.y(b.y) << "\" stroke=\"" << color << "\" stroke-width=\"" << width
        << "\"" << extra << "><title>" << title << "</title></line>\n";
}

void circle(std::ostream& out, const Page& page, Vec2 c, double radius, const char* color,
            const std::string& title) {
    out << "<circle cx=\"" << page.x(c.x) << "\" cy=\"" << page.y(c.y) << "\" r=\"" << radius
        << "\" fill=\"" << color << "\"><title>" << title << "</title></circle>\n";
}

void draw_polygons(std::ostream& out, const Page& page, const Sector& sector, std::size_t s) {
    for (std::size_t p = 0; p < sector.polygons.size(); ++p) {
        const Polygon& polygon = sector.polygons[p];
        std::string points;
        for (const std::uint16_t v : polygon.vertex_indices) {
            // A vertex number that does not resolve is dropped and the remaining corners are
            // joined without it.
            if (const auto at = world_vertex(sector, v)) {
                points += page.point(*at) + " ";
            }
        }
        if (points.empty()) {
            continue;
        }
        out << "<polygon points=\"" << points << "\" fill=\"#2a3440\" stroke=\"#3c4a58\" "
            << "stroke-width=\"4\"><title>sector " << s << " polygon " << p
            << "</title></polygon>\n";
    }
}

void draw_walls(std::ostream& out, const Page& page, const Sector& sector, std::size_t s) {
    for (std::size_t w = 0; w < sector.walls.size(); ++w) {
        const Wall& wall = sector.walls[w];
        const auto a = world_vertex(sector, wall.start_vertex);
        const auto b = world_vertex(sector, wall.end_vertex);
        // A line needs both ends, so a wall with one unresolved vertex is not drawn.
        if (!a || !b) {
            continue;
        }
        const bool door = is_door_wall(wall);
        std::ostringstream title;
        // std::hex stays in force on the stream, so std::dec has to come back before the link;
        // otherwise link 16 would read as 10.
        title << "sector " << s << " wall " << w << ", type 0x" << std::hex << wall.type << std::dec
              << ", link " << wall.link << (door ? ", door" : "");
        line(out, page, *a, *b, door ? door_color : wall_color, door ? 40.0 : 16.0, title.str());
    }
}

// Crossing points joined to each other: the paths enemies may take through a polygon or sector.
void draw_route_points(std::ostream& out, const Page& page, const std::vector<Vec2>& points,
                       const std::vector<std::string>& titles, const char* color) {
    // Joins every pair once, so four crossings give six lines and a single crossing gives just its
    // dot. The titles run parallel to the points and must be as many.
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            line(out, page, points[i], points[j], color, 6.0, "path between crossings",
                 " stroke-dasharray=\"24 16\"");
        }
    }
    // A second loop, so that the dots lie over the dashed lines and their titles stay reachable.
    for (std::size_t i = 0; i < points.size(); ++i) {
        circle(out, page, points[i], 24.0, color, titles[i]);
    }
}

void draw_routes(std::ostream& out, const Page& page, const Sector& sector, std::size_t s) {
    for (std::size_t p = 0; p < sector.polygons.size(); ++p) {
        // New lists for every polygon keep crossings of different polygons from being joined.
        std::vector<Vec2> points;
        std::vector<std::string> titles;
        for (const PolygonRoute& route : sector.polygons[p].routes) {
            points.push_back(local_to_world(sector, route.x, route.y));
            titles.push_back("sector " + std::to_string(s) + " polygon " + std::to_string(p) +
                             " to polygon " + std::to_string(route.next));
        }
        draw_route_points(out, page, points, titles, polygon_route_color);
    }
    std::vector<Vec2> points;
    std::vector<std::string> titles;
    for (const SectorRoute& route : sector.routes) {
        // Taken as world coordinates, without the sector's origin that the polygon routes above
        // need.
        points.push_back({static_cast<double>(route.x), static_cast<double>(route.y)});
        titles.push_back("sector " + std::to_string(s) + " to sector " +
                         std::to_string(route.next));
    }
    draw_route_points(out, page, points, titles, route_color);
}

void draw_things(std::ostream& out, const Page& page, const Level& level) {
    for (std::size_t s = 0; s < level.sectors.size(); ++s) {
        const Sector& sector = level.sectors[s];
        for (std::size_t e = 0; e < sector.entities.size(); ++e) {
            const Entity& entity = sector.entities[e];
            // An entity has no coordinates of its own here; it stands on a vertex of its sector.
            if (const auto at = world_vertex(sector, entity.vertex)) {
                std::ostringstream title;
                title << "sector " << s << " entity " << e << ", type 0x" << std::hex
                      << entity.type;
                circle(out, page, *at, 48.0, entity_color, title.str());
            }
        }
    }
    for (std::size_t i = 0; i < level.enemies.size(); ++i) {
        const EnemyRecord& enemy = level.enemies[i];
        // The empty-slot mark is tested first, then the sector number, which is used as an index
        // just below.
        if (enemy.hit_points == enemy_empty_slot || enemy.sector >= level.sectors.size()) {
            continue;
        }
        const Sector& sector = level.sectors[enemy.sector];
        circle(out, page, local_to_world(sector, enemy.x, enemy.y), 56.0, enemy_color,
               "enemy " + std::to_string(i) + ", " + std::to_string(enemy.hit_points) +
                   " hit points");
    }
}

void draw_start(std::ostream& out, const Page& page, const Level& level) {
    if (!level.player_start || level.player_start->sector >= level.sectors.size()) {
        return;
    }
    const PlayerStart& start = *level.player_start;
    const Vec2 at = local_to_world(level.sectors[start.sector], start.x, start.y);
    // The stored angle counts half-degrees, so 180 means a quarter turn, towards +Y. The arrow is
    // computed in level coordinates and flipped by page.point, so that heading points up the page.
    const double angle = half_degrees_to_radians(start.angle);
    const auto towards = [&](double turn, double length) {
        return Vec2{at.x + length * std::cos(angle + turn), at.y + length * std::sin(angle + turn)};
    };
    // The tip lies 160 units ahead. The two rear corners are 100 units away at 2.5 radians, about
    // 143 degrees, to either side, which puts them about 80 units behind and 60 sideways.
    out << "<polygon points=\"" << page.point(towards(0.0, 160.0)) << " "
        << page.point(towards(2.5, 100.0)) << " " << page.point(towards(-2.5, 100.0))
        << "\" fill=\"#ffffff\"><title>player start</title></polygon>\n";
}

// Placed directly in page coordinates. Page and level share one unit length, so the bar's length
// needs no conversion.
void draw_scale_bar(std::ostream& out, const Page& page) {
    const double x = 100.0;
    const double y = page.height() - 100.0;
    out << "<line x1=\"" << x << "\" y1=\"" << y << "\" x2=\"" << x + scale_bar_length << "\" y2=\""
        << y << "\" stroke=\"#ffffff\" stroke-width=\"16\"/>\n"
        << "<text x=\"" << x << "\" y=\"" << y - 40.0
        << "\" fill=\"#ffffff\" font-family=\"sans-serif\" font-size=\"100\">" << scale_bar_length
        << " units</text>\n";
}

} // namespace

std::string level_svg(const Level& level) {
    const Page page(level_bounds(level));
    std::ostringstream out;
    // The viewBox stays in level units while width and height are an eighth of it, rounded up: a
    // page of 1800 by 1300 shows as 225 by 163 pixels.
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\""
        << std::ceil(page.width() * pixels_per_unit) << "\" height=\""
        << std::ceil(page.height() * pixels_per_unit) << "\" viewBox=\"0 0 " << page.width() << " "
        << page.height() << "\">\n"
        << "<title>Level " << level.index + 1 << "</title>\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"#12161c\"/>\n";
    // Separate passes over the sectors, because drawing sector by sector would let one sector's
    // polygons cover the walls of those before it.
    for (std::size_t s = 0; s < level.sectors.size(); ++s) {
        draw_polygons(out, page, level.sectors[s], s);
    }
    for (std::size_t s = 0; s < level.sectors.size(); ++s) {
        draw_walls(out, page, level.sectors[s], s);
    }
    for (std::size_t s = 0; s < level.sectors.size(); ++s) {
        draw_routes(out, page, level.sectors[s], s);
    }
    draw_things(out, page, level);
    draw_start(out, page, level);
    draw_scale_bar(out, page);
    out << "</svg>\n";
    return out.str();
}

} // namespace korvalen::dump
