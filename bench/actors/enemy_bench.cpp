// The enemies' 18 Hz tick on generated level 1 with every enemy alerted and chasing the player
// (the level's own enemies, or 32 of them; walking, or leaping as bank 5 does, or walking while a
// death effect flies and the generators fill their slots), one shot step with 20 shots in
// flight, and the route search on the generated levels. Targets, one core: a tick with 32
// chasing enemies under 0.2 ms, whichever kind; a shot step under 0.1 ms.

#include "actors/death_effect.hpp"
#include "actors/enemy_behaviour.hpp"
#include "actors/generators.hpp"
#include "actors/level1_bench_view.hpp"
#include "actors/level1_view.hpp"
#include "actors/monster_bank.hpp"
#include "actors/routes.hpp"
#include "actors/shots.hpp"
#include "synth/levels.hpp"
#include "world/collision_segments.hpp"
#include "world/player_mover.hpp"
#include "world/point_location.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace korvalen {
namespace {

using bench::level1;

// Every live enemy alerted; with `count`, the live ones repeated into that many records.
EnemySystem chasing(const EnemySystem& loaded, std::size_t count) {
    EnemySystem system = loaded;
    std::vector<std::size_t> live;
    for (std::size_t i = 0; i < system.enemies.size(); ++i) {
        if (system.enemies[i].hit_points != enemy_empty_slot) {
            live.push_back(i);
        }
    }
    if (count != 0 && !live.empty()) {
        EnemySystem grown = system;
        grown.enemies.clear();
        grown.enemy_origin.clear();
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t i = live[k % live.size()];
            EnemyRecord e = system.enemies[i];
            // Spread the copies so that they do not stand on each other.
            e.x = static_cast<std::uint16_t>(e.x + (k / live.size()) * 40 % 200);
            grown.enemies.push_back(e);
            grown.enemy_origin.push_back(system.enemy_origin[i]);
        }
        grown.knockback.assign(count, 0);
        system = std::move(grown);
    }
    for (EnemyRecord& e : system.enemies) {
        if (e.hit_points != enemy_empty_slot) {
            e.activation = static_cast<std::uint16_t>(Activation::Alerted);
        }
    }
    rebuild_enemy_scene(system);
    return system;
}

// The same chase by leapers: bank 5's constants, the records spread over the leap cycle. Level
// 1's pictures serve, as the leapers use none beyond them.
EnemySystem leaping(const EnemySystem& walkers) {
    constexpr unsigned leaping_bank = 5;
    EnemySystem system = walkers;
    const MonsterBankInfo& info = monster_bank_table[leaping_bank - 1];
    system.bank = leaping_bank;
    system.scale_reference = info.scale_reference;
    system.step_length = info.step_length;
    system.height_offset = info.height_offset;
    system.reverse_walk_allowed = true;
    int phase = -120;
    for (EnemyRecord& e : system.enemies) {
        e.state = static_cast<std::uint16_t>(EnemyState::Walk);
        e.phase = static_cast<std::uint16_t>(phase);
        phase = phase + 40 >= 440 ? -120 : phase + 40;
    }
    return system;
}

// The level's empty generator slots added back after the chasing records.
EnemySystem with_generator_slots(EnemySystem system, const EnemySystem& loaded) {
    for (std::size_t i = 0; i < loaded.enemies.size(); ++i) {
        const EnemyRecord& e = loaded.enemies[i];
        if (e.hit_points == enemy_empty_slot &&
            e.activation == static_cast<std::uint16_t>(Activation::Generator)) {
            system.enemies.push_back(e);
            system.enemy_origin.push_back(loaded.enemy_origin[i]);
            system.knockback.push_back(0);
        }
    }
    return system;
}

// Level 1 with its walls, doors and collision lists, the player at the start of the arrival
// hall looking at the first door.
struct Level1World {
    Level level = level1().level();
    std::vector<CollisionSegment> walls = build_collision_segments(level);
    std::vector<Door> doors = build_doors(level);
    PlayerMover mover;
    Camera camera;

    Level1World() {
        mover.init(&level, walls, doors, 0);
        camera.x = 1300;
        camera.y = 1320;
        camera.angle = 1.5707963267948966;
    }
    Level1World(const Level1World&) = delete;
};

// One tick and the scene rebuild after it, starting every iteration from the same records so
// that the enemies keep chasing rather than arriving.
void BM_EnemyTickChasing(benchmark::State& state) {
    const Level1World scene;
    const EnemySystem start = chasing(level1().enemies(), static_cast<std::size_t>(state.range(0)));
    EnemySystem system = start;
    int health = 1000;
    const EnemyWorld world{scene.level, scene.doors, scene.mover.solid_segments(), nullptr};
    const EnemyTarget target{scene.camera, [] { return true; }, [&health](int n) { health -= n; }};
    for (auto _ : state) {
        system.enemies = start.enemies;
        system.enemy_origin = start.enemy_origin;
        run_enemy_tick(system, world, target);
        rebuild_enemy_scene(system);
        benchmark::DoNotOptimize(system.scene.data());
    }
    state.counters["enemies"] = static_cast<double>(system.scene.size());
}
BENCHMARK(BM_EnemyTickChasing)->ArgName("count")->Arg(0)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_EnemyTickLeaping(benchmark::State& state) {
    const Level1World scene;
    const EnemySystem start =
        leaping(chasing(level1().enemies(), static_cast<std::size_t>(state.range(0))));
    EnemySystem system = start;
    int health = 1000;
    const EnemyWorld world{scene.level, scene.doors, scene.mover.solid_segments(), nullptr};
    const EnemyTarget target{scene.camera, [] { return true; }, [&health](int n) { health -= n; }};
    for (auto _ : state) {
        system.enemies = start.enemies;
        system.enemy_origin = start.enemy_origin;
        run_enemy_tick(system, world, target);
        rebuild_enemy_scene(system);
        benchmark::DoNotOptimize(system.scene.data());
    }
    state.counters["enemies"] = static_cast<double>(system.scene.size());
}
BENCHMARK(BM_EnemyTickLeaping)->ArgName("count")->Arg(32)->Unit(benchmark::kMicrosecond);

// The chase of 32 while a bank-1 death effect flies in front of the player, and a round of the
// generators (out of sight in their room) falls due on every tick, with the frame's sprite
// rebuilds after it.
void BM_EnemyTickWithEffectsAndGenerators(benchmark::State& state) {
    const Level1World scene;
    const EnemySystem& loaded = level1().enemies();
    EnemySystem start = with_generator_slots(chasing(loaded, 32), loaded);
    const Vec2 player{scene.camera.x, scene.camera.y};
    start_death_effect(start.death_effect, {player.x, player.y + 500}, 0, player,
                       start.scale_reference, true, 1);
    EnemySystem system = start;
    int health = 1000;
    const EnemyWorld world{scene.level, scene.doors, scene.mover.solid_segments(), nullptr};
    const EnemyTarget target{scene.camera, [] { return true; }, [&health](int n) { health -= n; }};
    std::size_t generated = 0;
    for (auto _ : state) {
        system.enemies = start.enemies;
        system.enemy_origin = start.enemy_origin;
        system.death_effect = start.death_effect;
        std::uint16_t timer = generator_period_ticks - 1;
        run_generators(system, scene.level, scene.camera, 1, timer);
        run_enemy_tick(system, world, target);
        rebuild_enemy_scene(system);
        rebuild_death_sprites(system.death_effect, scene.camera, system.sprites);
        benchmark::DoNotOptimize(system.death_effect.sprites.data());
        generated = system.scene.size();
    }
    state.counters["enemies"] = static_cast<double>(generated);
    state.counters["effect_sprites"] = static_cast<double>(system.death_effect.sprites.size());
}
BENCHMARK(BM_EnemyTickWithEffectsAndGenerators)->Unit(benchmark::kMicrosecond);

// One 1/60 s step of 20 shots in flight across the arrival hall towards the first door and the
// hub's enemies, every iteration from the same slots.
void BM_ShotStepTwentyInFlight(benchmark::State& state) {
    const Level1World scene;
    const Camera& camera = scene.camera;
    EnemySystem enemies = level1().enemies();
    ShotSystem start;
    for (std::size_t i = 0; i < start.slots.size(); ++i) {
        Shot& shot = start.slots[i];
        shot.state = ShotState::Flying;
        shot.weapon = static_cast<std::uint32_t>(i % 6);
        shot.x = camera.x - 100 + 10.0 * static_cast<double>(i);
        shot.y = camera.y + 20.0 * static_cast<double>(i);
        shot.angle = camera.angle + 0.01 * (static_cast<double>(i) - 10);
        shot.traveled = 20.0 * static_cast<double>(i);
    }
    const ShotWorld world{scene.walls, scene.mover.door_faces(), &enemies};
    ShotSystem shots = start;
    for (auto _ : state) {
        shots.slots = start.slots;
        step_shots(shots, camera, world);
        benchmark::DoNotOptimize(shots.sprites.data());
    }
    state.counters["sprites"] = static_cast<double>(shots.sprites.size());
}
BENCHMARK(BM_ShotStepTwentyInFlight)->Unit(benchmark::kMicrosecond);

struct RouteQuery {
    std::size_t level = 0;
    RouteLocation from;
    Vec2 from_point;
    RouteLocation to;
    Vec2 to_point;
};

Vec2 inside(const Level& level, std::uint32_t sector) {
    const Sector& s = level.sectors[sector];
    double x = 0;
    double y = 0;
    const Polygon& p = s.polygons.front();
    for (const std::uint16_t v : p.vertex_indices) {
        x += s.vertices[v].x;
        y += s.vertices[v].y;
    }
    const double n = static_cast<double>(std::max<std::size_t>(p.vertex_indices.size(), 1));
    return {s.origin_x + x / n, s.origin_y + y / n};
}

const std::vector<Level>& generated_levels() {
    static const std::vector<Level> levels = synth::make_levels(1);
    return levels;
}

// Every pair of sectors of every generated level, timed once; the slowest search is the one
// the benchmark repeats.
RouteQuery slowest_query(double& seconds) {
    const std::vector<Level>& levels = generated_levels();
    RouteQuery worst;
    seconds = -1.0;
    for (std::size_t l = 0; l < levels.size(); ++l) {
        const Level& level = levels[l];
        for (std::uint32_t a = 0; a < level.sectors.size(); ++a) {
            for (std::uint32_t b = 0; b < level.sectors.size(); ++b) {
                if (a == b || level.sectors[a].polygons.empty() ||
                    level.sectors[b].polygons.empty()) {
                    continue;
                }
                const Vec2 pa = inside(level, a);
                const Vec2 pb = inside(level, b);
                const PointLocation la = locate_point(level, pa, a);
                const PointLocation lb = locate_point(level, pb, b);
                if (!la.found || !lb.found) {
                    continue;
                }
                const RouteQuery q{l, {la.sector, la.polygon}, pa, {lb.sector, lb.polygon}, pb};
                const auto start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(next_route_point(level, q.from, pa, q.to, pb));
                const double t =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                if (t > seconds) {
                    seconds = t;
                    worst = q;
                }
            }
        }
    }
    return worst;
}

void BM_NextRoutePointWorstGenerated(benchmark::State& state) {
    double first_seconds = 0.0;
    const RouteQuery q = slowest_query(first_seconds);
    const Level& level = generated_levels()[q.level];
    std::size_t links = 0;
    for (const Sector& s : level.sectors) {
        links += s.routes.size();
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(next_route_point(level, q.from, q.from_point, q.to, q.to_point));
    }
    state.counters["level"] = static_cast<double>(q.level + 1);
    state.counters["sectors"] = static_cast<double>(level.sectors.size());
    state.counters["sector_links"] = static_cast<double>(links);
    state.counters["from"] = q.from.sector;
    state.counters["to"] = q.to.sector;
}
BENCHMARK(BM_NextRoutePointWorstGenerated)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace korvalen
