#include "actors/enemy_report.hpp"

namespace korvalen {

std::string enemy_summary_line(const EnemySystem& bank) {
    return "MONS1: " + std::to_string(bank.enemies.size()) + " original enemies.\n";
}

std::string enemy_load_log_line(const EnemySystem& bank) {
    return "MONS load: bank=" + std::to_string(bank.bank) +
           " records=" + std::to_string(bank.enemies.size()) +
           " images=" + std::to_string(bank.sprites.size()) +
           " instances=" + std::to_string(bank.scene.size());
}

EnemyLoadFailure enemy_load_failure(const std::string& message) {
    return {"Enemies unavailable: " + message + "\n", "MONS load failed: " + message,
            "Korvalen RE: enemies unavailable", "Enemy resources could not be loaded:\n" + message};
}

} // namespace korvalen
