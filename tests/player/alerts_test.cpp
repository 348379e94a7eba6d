/*
 * Exercises the queue of on-screen alerts from raising to expiry. Entries stand oldest first, at
 * most five at a time, and each carries its type, its text and an age counted in ticks, 160 to the
 * second. Raising appends a type that is not yet queued, ageing adds elapsed time, and an entry
 * goes once it reaches 800 ticks. The countdown is the exception, because raising it again
 * rewrites its text where it stands.
 */
#include "player/alerts.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace korvalen {
namespace {

// Reduces a queue to its types in queue order, so one comparison checks both which alerts are
// present and how they are ordered.
std::vector<AlertType> types_of(const AlertQueue& queue) {
    std::vector<AlertType> types;
    for (const Alert& alert : queue.entries) {
        types.push_back(alert.type);
    }
    return types;
}

// Valid types run from 0 to 13. The set drops duplicates, so 14 keys in it prove that no two types
// share one. The neighbours 14 and -1 must give empty results, and raising 14 must leave the queue
// as it was.
TEST(AlertTable, EveryTypeHasItsOwnKeyAndATextAndOthersHaveNone) {
    std::set<std::string_view> keys;
    for (int type = 0; type <= 13; ++type) {
        const auto alert = static_cast<AlertType>(type);
        EXPECT_EQ(alert_key(alert).substr(0, 4), "hud.") << type;
        EXPECT_FALSE(alert_builtin_text(alert).empty()) << type;
        keys.insert(alert_key(alert));
    }
    EXPECT_EQ(keys.size(), 14u);
    EXPECT_TRUE(alert_key(static_cast<AlertType>(14)).empty());
    EXPECT_TRUE(alert_builtin_text(static_cast<AlertType>(-1)).empty());

    AlertQueue queue;
    raise_alert(queue, static_cast<AlertType>(14));
    EXPECT_TRUE(queue.entries.empty());
}

TEST(RaiseAlert, TheSixthAlertPushesOutTheOldest) {
    AlertQueue queue;
    for (int type = 0; type < 6; ++type) {
        raise_alert(queue, static_cast<AlertType>(type));
    }
    // Types 0 to 5 were raised, so type 0 is gone and 1 to 5 remain in order. The extra
    // parentheses keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(types_of(queue), (std::vector{AlertType::DoorUnlocked, AlertType::CardRejected,
                                            AlertType::SecurityDisabled,
                                            AlertType::EmptyCompartment, AlertType::MapBlocked}));
    EXPECT_EQ(alert_texts(queue).back(), "ATTENTION: AN ALIEN IS NEAR!!");
}

TEST(RaiseAlert, AQueuedTypeIsNotQueuedAgainNorRejuvenated) {
    AlertQueue queue;
    raise_alert(queue, AlertType::Shock);
    raise_alert(queue, AlertType::PowerSurge);
    age_alerts(queue, 1.0, true);
    // Both repeats are ignored, even the one with its own text: the entry keeps its first text and
    // the 160 ticks it aged in one second.
    raise_alert(queue, AlertType::Shock, "ANOTHER TEXT");
    raise_alert(queue, AlertType::Shock);

    ASSERT_EQ(types_of(queue), (std::vector{AlertType::Shock, AlertType::PowerSurge}));
    EXPECT_EQ(queue.entries[0].text, "ATTENTION: SHOCKS   ");
    EXPECT_DOUBLE_EQ(queue.entries[0].age, 160.0);
}

TEST(RaiseAlert, TheCountdownIsUpdatedInPlace) {
    AlertQueue queue;
    raise_countdown(queue, 48000);
    raise_alert(queue, AlertType::BombWarning);
    age_alerts(queue, 2.0, true);
    // 20000 ticks are 125 seconds, hence 2M 05S. Only the text changes: the entry stays ahead of
    // BombWarning and keeps its age of 2 * 160 = 320 ticks, so repeated updates do not prolong its
    // life.
    raise_countdown(queue, 20000);

    ASSERT_EQ(types_of(queue), (std::vector{AlertType::SelfDestruction, AlertType::BombWarning}));
    EXPECT_EQ(queue.entries[0].text, "ATTENTION:\r\n2M 05S UNTIL EXPLOSION!");
    EXPECT_DOUBLE_EQ(queue.entries[0].age, 320.0);
}

// Ticks are clamped to 0..48000, which is five minutes, and then cut down to whole seconds: 159
// still shows 0 seconds, and 47999 shows 4M 59S.
TEST(RaiseCountdown, ShowsMinutesTensAndSecondsOfTheClampedTime) {
    const struct {
        int ticks;
        const char* shown;
    } cases[] = {
        {20000, "2M 05S"}, // 125 seconds
        {0, "0M 00S"},     {159, "0M 00S"},
        {160, "0M 01S"},   {9599, "0M 59S"},
        {9600, "1M 00S"},  {47999, "4M 59S"},
        {48000, "5M 00S"}, {100000, "5M 00S"},
        {-5, "0M 00S"},    {std::numeric_limits<int>::min(), "0M 00S"},
    };
    for (const auto& c : cases) {
        AlertQueue queue;
        raise_countdown(queue, c.ticks);
        ASSERT_EQ(queue.entries.size(), 1u) << c.ticks;
        EXPECT_EQ(queue.entries[0].type, AlertType::SelfDestruction);
        EXPECT_EQ(queue.entries[0].text,
                  std::string("ATTENTION:\r\n") + c.shown + " UNTIL EXPLOSION!")
            << c.ticks;
    }
}

TEST(AgeAlerts, AnAlertLivesEightHundredTicksEvenInSixtiethsOfASecond) {
    AlertQueue queue;
    raise_alert(queue, AlertType::Shock);
    int frames = 0;
    // A frame adds 160 / 60 = 2.67 ticks, so ages must keep fractions: whole steps of 2 or 3 ticks
    // would end after 400 or 267 frames instead of 300. The limit of 1000 ends the loop if the
    // alert never expires.
    while (!queue.entries.empty() && frames < 1000) {
        age_alerts(queue, 1.0 / 60.0, true);
        ++frames;
    }
    EXPECT_EQ(frames, 300);
}

TEST(AgeAlerts, AgesOnlyWhileRunningAndAtMostFiveSecondsACall) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        double seconds;
        bool running;
        double age; // of a fresh alert afterwards, -1 when it was dropped
    } cases[] = {
        {"one second", 1.0, true, 160.0},  {"just under five seconds", 4.99, true, 798.4},
        {"five seconds", 5.0, true, -1.0}, {"a long stall", 1e9, true, -1.0},
        {"infinite", inf, true, -1.0},     {"paused", 1.0, false, 0.0},
        {"negative", -3.0, true, 0.0},     {"not a number", nan, true, 0.0},
    };
    for (const auto& c : cases) {
        AlertQueue queue;
        raise_alert(queue, AlertType::Shock);
        age_alerts(queue, c.seconds, c.running);
        // An age of -1 marks a dropped alert. 4.99 seconds make 798.4 ticks and stay below 800,
        // while exactly five seconds reach it. Negative and NaN times add nothing, but infinity
        // counts as a long stall and expires the alert.
        if (c.age < 0) {
            EXPECT_TRUE(queue.entries.empty()) << c.name;
        } else {
            ASSERT_EQ(queue.entries.size(), 1u) << c.name;
            EXPECT_NEAR(queue.entries[0].age, c.age, 1e-9) << c.name;
        }
    }
}

TEST(AgeAlerts, DropsTheExpiredAndKeepsTheYounger) {
    AlertQueue queue;
    raise_alert(queue, AlertType::Shock);
    age_alerts(queue, 3.0, true);
    raise_alert(queue, AlertType::PowerSurge);
    // Shock reaches 480 + 320 = 800 ticks and goes; PowerSurge is only at 320 and stays.
    age_alerts(queue, 2.0, true);
    EXPECT_EQ(alert_texts(queue), (std::vector<std::string>{"ATTENTION\r\n POWER IS SURGING!!!"}));

    clear_alerts(queue);
    EXPECT_TRUE(alert_texts(queue).empty());
}

} // namespace
} // namespace korvalen
