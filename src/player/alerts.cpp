/*
 * Keeps the HUD's short queue of timed messages. Raising an alert checks its type against the text
 * table, refuses a second one of the same type and makes room when the queue is full. The
 * countdown is an ordinary alert whose digits are written into the built-in text. Entries are
 * appended at age 0 and all age by the same step, so the oldest stay in front and expiry only ever
 * cuts from there.
 */
#include "player/alerts.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace korvalen {
namespace {

struct AlertText {
    std::string_view key;
    std::string_view text;
};

// Indexed by the value of AlertType, so the rows must keep the order of the enum.
constexpr std::array<AlertText, 14> alert_table{{
    {"hud.portal_locked", "ATTENTION:\r\n  IMPOSSIBLE TO OPEN PORTAL!\r\n  DISABLE THE SECURITY  "},
    {"hud.door_unlocked", "VALID CARD..... DOOR UNLOCKING!"},
    {"hud.card_rejected", "IMPOSSIBLE TO UNLOCK THIS DOOR..."},
    {"hud.security_disabled", "THE SECURITY IS ALREADY DISABLE"},
    {"hud.empty_compartment", "THIS COMPARTMENT IS EMPTY!"},
    {"hud.map_blocked", "ATTENTION: AN ALIEN IS NEAR!!"},
    {"hud.map_unavailable", "ATTENTION:\r\n  ACCESS NOT POSSIBLE WITH CARD!!"},
    {"hud.self_destruction", "ATTENTION:\r\n0M 00S UNTIL EXPLOSION!"},
    {"hud.power_surge", "ATTENTION\r\n POWER IS SURGING!!!"},
    {"hud.bomb_warning", "ATTENTION:\r\n  5 SECONDS BEFORE EXPLOSION!"},
    {"hud.shock", "ATTENTION: SHOCKS   "},
    {"hud.battery_failed", "ATTENTION:\r\n  NEW BATTERY HAS FAILED!!!!!!"},
    {"hud.radar_activated", "ATTENTION: RADAR SENSOR WAS ACTIVATED"},
    {"hud.sensors_activated", "ATTENTION: SENSORS ACTIVATED"},
}};

// Where the countdown's digits sit in "ATTENTION:\r\n0M 00S UNTIL EXPLOSION!".
constexpr std::size_t minute_digit = 12;
// The text before the digits takes 12 characters, CR and LF included; rewording it means moving
// all three positions.
constexpr std::size_t tens_digit = 15;
constexpr std::size_t seconds_digit = 16;

constexpr int ticks_per_second = 160;
constexpr int ticks_per_minute = 60 * ticks_per_second;
constexpr int ticks_per_ten_seconds = 10 * ticks_per_second;
constexpr double max_ageing_seconds = 5.0;

const AlertText* find_alert(AlertType type) {
    // A negative value turns into a huge index and fails the same bound check.
    const auto index = static_cast<std::size_t>(type);
    return index < alert_table.size() ? &alert_table[index] : nullptr;
}

// Holds for 0 to 9 only; the clamp in raise_countdown() keeps every digit in that range.
char digit(int value) {
    return static_cast<char>('0' + value);
}

} // namespace

std::string_view alert_key(AlertType type) {
    const AlertText* alert = find_alert(type);
    return alert ? alert->key : std::string_view{};
}

std::string_view alert_builtin_text(AlertType type) {
    const AlertText* alert = find_alert(type);
    return alert ? alert->text : std::string_view{};
}

void raise_alert(AlertQueue& queue, AlertType type) {
    raise_alert(queue, type, std::string(alert_builtin_text(type)));
}

void raise_alert(AlertQueue& queue, AlertType type, std::string text) {
    if (!find_alert(type)) {
        return;
    }
    auto& entries = queue.entries;
    const auto queued = std::find_if(entries.begin(), entries.end(),
                                     [&](const Alert& a) { return a.type == type; });
    if (queued != entries.end()) {
        // The countdown keeps its place and age so that it does not jump to the end every frame.
        if (type == AlertType::SelfDestruction) {
            queued->text = std::move(text);
        }
        return;
    }
    // Reached only for a type not yet queued, so a repeated alert never pushes another one out.
    while (entries.size() >= max_alerts) {
        entries.erase(entries.begin());
    }
    entries.push_back(Alert{type, std::move(text), 0.0});
}

void raise_countdown(AlertQueue& queue, int ticks) {
    const int c = std::clamp(ticks, 0, max_countdown_ticks);
    std::string text(alert_builtin_text(AlertType::SelfDestruction));
    // 15000 ticks are 93 whole seconds: 15000 / 9600 gives 1 minute, the remaining 5400 / 1600
    // gives 3 tens, and 15000 % 1600 = 600 gives 3 seconds, shown as 1M 33S.
    text[minute_digit] = digit(c / ticks_per_minute);
    text[tens_digit] = digit(c % ticks_per_minute / ticks_per_ten_seconds);
    text[seconds_digit] = digit(c % ticks_per_ten_seconds / ticks_per_second);
    raise_alert(queue, AlertType::SelfDestruction, std::move(text));
}

void age_alerts(AlertQueue& queue, double seconds, bool running) {
    if (!running) {
        return;
    }
    // A NaN age would never expire; a negative one would hold alerts back.
    const double step = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, max_ageing_seconds);
    auto& entries = queue.entries;
    for (Alert& alert : entries) {
        alert.age += step * ticks_per_second;
    }
    // Finds the first entry still alive; everything before it is older and has expired. If none is
    // alive, the whole queue goes.
    const auto expired = std::find_if(entries.begin(), entries.end(),
                                      [](const Alert& a) { return a.age < alert_lifetime_ticks; });
    entries.erase(entries.begin(), expired);
}

void clear_alerts(AlertQueue& queue) {
    queue.entries.clear();
}

std::vector<std::string> alert_texts(const AlertQueue& queue) {
    std::vector<std::string> texts;
    texts.reserve(queue.entries.size());
    for (const Alert& alert : queue.entries) {
        texts.push_back(alert.text);
    }
    return texts;
}

} // namespace korvalen
