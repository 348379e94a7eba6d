#pragma once

#include "actors/monster_bank.hpp"

#include <string>

namespace korvalen {

// Start-up lines about the first level's enemies; the world initialisation prints or logs them.

// "MONS1: <records> original enemies." and a newline, for standard output.
std::string enemy_summary_line(const EnemySystem& bank);

// "MONS load: bank=<n> records=<records> images=<images> instances=<scene entries>", for the log.
std::string enemy_load_log_line(const EnemySystem& bank);

// The death effect, its fragments and the generators, one record a line, numbers exact: for the
// end-state dump of a replay.
std::string enemy_effects_dump(const EnemySystem& system);

// What to report when the first level's enemy bank does not load.
struct EnemyLoadFailure {
    std::string error_line; // standard error, newline included
    std::string log_line;   // error log
    std::string box_title;
    std::string box_text;
};
EnemyLoadFailure enemy_load_failure(const std::string& message);

} // namespace korvalen
