/*
 * Loads a level's monster pictures and hit masks from disk, checks them against the bank table and
 * the level's enemies, and turns the enemy records into scene sprites. Loading builds a complete
 * EnemySystem on the side and ends by calling rebuild_enemy_scene, which can be called again after
 * the records change. The enemies, enemy_origin and knockback lists share one index, while scene
 * and scene_enemy share another.
 */
#include "actors/monster_bank.hpp"

#include "actors/generators.hpp"
#include "formats/file_bytes.hpp"

#include <fstream>
#include <stdexcept>
#include <string>

namespace korvalen {
namespace {

constexpr std::uintmax_t max_monster_resource_size = 67'108'864;

std::string bank_name(unsigned n) {
    return "MONS" + std::to_string(n);
}

} // namespace

std::vector<std::uint8_t> read_monster_resource(const std::filesystem::path& path) {
    std::ifstream file = open_binary_file(path, std::ios::ate);
    // Opened at its end, the file gives its size through tellg, which is -1 on failure; the size
    // is checked before any memory is taken for it.
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
    if (!file || size < 0 || static_cast<std::uintmax_t>(size) > max_monster_resource_size) {
        throw std::runtime_error("Cannot read monster resource: " + path.string());
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size), 0);
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        throw std::runtime_error("Truncated monster resource");
    }
    return bytes;
}

void load_monster_bank(EnemySystem& system, const Level& level,
                       const std::filesystem::path& data_dir) {
    const unsigned n = level.mons_bank;
    if (n == 0 || n > monster_bank_table.size()) {
        throw std::runtime_error("Unsupported monster bank ID");
    }
    const std::string name = bank_name(n);
    const Palette palette = load_pal(data_dir / ("PAL" + std::to_string(level.pal_bank) + ".PAL"));
    std::vector<Sprite> sprites =
        make_sprites(parse_spr(read_monster_resource(data_dir / (name + ".SPR"))), palette);
    std::vector<std::uint8_t> masks = read_monster_resource(data_dir / (name + ".SPT"));
    // Each image needs its eight mask bytes, and the height of image 0 must not be zero because
    // rebuild_enemy_scene divides by it.
    if (sprites.empty() || masks.size() != 8 * sprites.size() || sprites[0].height == 0) {
        throw std::runtime_error("Invalid monster bank: " + name);
    }
    // The check above keeps n within 1 to 9, so n - 1 is a valid row.
    const MonsterBankInfo& info = monster_bank_table[n - 1];
    if (sprites.size() != info.image_count) {
        throw std::runtime_error("Invalid native monster action/effect image count");
    }
    std::vector<EnemyOrigin> origins;
    origins.reserve(level.enemies.size());
    for (const EnemyRecord& enemy : level.enemies) {
        if (enemy.sector >= level.sectors.size()) {
            throw std::runtime_error("Invalid enemy sector");
        }
        const Sector& sector = level.sectors[enemy.sector];
        if (enemy_image(enemy) >= sprites.size()) {
            throw std::runtime_error("Invalid monster frame: " + name);
        }
        origins.push_back(
            {static_cast<double>(sector.origin_x), static_cast<double>(sector.origin_y)});
    }
    // Everything goes into a local system first, so that a throw at any step, the scene rebuild
    // included, leaves the caller's system untouched.
    EnemySystem loaded;
    loaded.bank = n;
    loaded.sprites = std::move(sprites);
    loaded.masks = std::move(masks);
    loaded.enemies = level.enemies;
    loaded.enemy_origin = std::move(origins);
    loaded.knockback.assign(level.enemies.size(), 0);
    loaded.scale_reference = info.scale_reference;
    loaded.step_length = info.step_length;
    loaded.height_offset = info.height_offset;
    loaded.reverse_walk_allowed = n != 1;
    loaded.generators = find_generators(level);
    rebuild_enemy_scene(loaded);
    system = std::move(loaded);
}

void rebuild_enemy_scene(EnemySystem& system) {
    system.scene.clear();
    system.scene_enemy.clear();
    const double reference_height = system.sprites.empty() ? 1.0 : system.sprites[0].height;
    for (std::size_t i = 0; i < system.enemies.size(); ++i) {
        const EnemyRecord& enemy = system.enemies[i];
        // Empty slots get no sprite, so scene positions drift from enemy indices; scene_enemy
        // carries the index back for hit_test_enemies.
        if (enemy.hit_points == enemy_empty_slot) {
            continue;
        }
        const unsigned image = enemy_image(enemy);
        if (image >= system.sprites.size()) {
            throw std::runtime_error(
                "Invalid monster scene frame: " + bank_name(system.bank) +
                " enemy=" + std::to_string(i) + " image=" + std::to_string(image) +
                " total=" + std::to_string(system.sprites.size()) +
                " state=" + std::to_string(enemy.state) + " phase=" + std::to_string(enemy.phase) +
                " sprite=" + std::to_string(enemy.sprite));
        }
        SceneSprite sprite;
        sprite.x = enemy.x + system.enemy_origin[i].x;
        sprite.y = enemy.y + system.enemy_origin[i].y;
        sprite.z = enemy_lift_height(enemy) + system.height_offset;
        // Every image keeps the world size per pixel of image 0. With a scale reference of 270 and
        // image 0 90 pixels tall, an image of 45 pixels gets a scale of 135.
        sprite.scale = system.sprites[image].height * system.scale_reference / reference_height;
        sprite.image = image;
        sprite.mirrored = enemy_mirrored(enemy);
        system.scene.push_back(sprite);
        system.scene_enemy.push_back(static_cast<std::uint16_t>(i));
    }
}

} // namespace korvalen
