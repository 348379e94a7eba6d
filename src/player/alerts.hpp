#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

enum class AlertType {
    PortalLocked = 0,
    DoorUnlocked = 1,
    CardRejected = 2,
    SecurityDisabled = 3,
    EmptyCompartment = 4,
    MapBlocked = 5,
    MapUnavailable = 6,
    SelfDestruction = 7,
    PowerSurge = 8,
    BombWarning = 9,
    Shock = 10,
    BatteryFailed = 11,
    RadarActivated = 12,
    SensorsActivated = 13,
};

struct Alert {
    AlertType type = AlertType::PortalLocked;
    std::string text;
    double age = 0.0; // ticks
};

// The HUD's messages, oldest first, at most `max_alerts`.
struct AlertQueue {
    std::vector<Alert> entries;
};

inline constexpr std::size_t max_alerts = 5;
// Each alert lives 5 seconds; the bound sits a hair below 800 so that ages summed from
// fractional frame times still expire on the tick.
inline constexpr double alert_lifetime_ticks = 799.99999999;
// The longest countdown the type-7 text can show: 5M 00S.
inline constexpr int max_countdown_ticks = 48000;

// Localisation key ("hud.portal_locked", ...); empty for a type outside the table.
std::string_view alert_key(AlertType type);
// The English text the HUD falls back to, CR LF splitting lines; empty for an unknown type.
std::string_view alert_builtin_text(AlertType type);

// Queues the alert unless one of its type is already queued; a queued countdown (type 7) takes
// the new text in place instead. A full queue drops its oldest entry first.
void raise_alert(AlertQueue& queue, AlertType type);
void raise_alert(AlertQueue& queue, AlertType type, std::string text);
// The countdown alert showing `ticks` (clamped to 0..48000) as minutes and seconds.
void raise_countdown(AlertQueue& queue, int ticks);
// Ages every entry by at most 5 seconds per call, then drops the expired ones from the front.
void age_alerts(AlertQueue& queue, double seconds, bool running);
void clear_alerts(AlertQueue& queue);
std::vector<std::string> alert_texts(const AlertQueue& queue);

} // namespace korvalen
