/*
 * Steps an arena session frame by frame and checks the sound requests and footsteps its frame
 * reports carry. A session is filled by arena_session and wrapped in Frames; the requests are then
 * gathered over a stretch of frames, because an effect may be asked for on any one of them.
 * Between steps the tests change the session directly, and the following frames react to the new
 * state.
 */
#include "game/arena_session.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace korvalen {
namespace {

using test::arena_session;
using test::Frames;

// Armed: the pictures need not hold anything for the rules of firing.
void arm(GameSession& session) {
    session.shots = ShotSystem{};
    session.hud = HudAssets{};
}

bool has(const std::vector<SoundRequest>& requests, SoundRequest wanted) {
    return std::find(requests.begin(), requests.end(), wanted) != requests.end();
}

// The fire input goes into frame 0 alone, so a press stays a single press however long the run is,
// while the movement is repeated on each frame.
std::vector<SoundRequest> run(Frames& frames, int count, std::optional<MovementIntent> movement,
                              FireInput fire = {}) {
    std::vector<SoundRequest> all;
    for (int f = 0; f < count; ++f) {
        const FrameReport report = frames.next(movement, {}, {}, f == 0 ? fire : FireInput{});
        all.insert(all.end(), report.sound_requests.begin(), report.sound_requests.end());
    }
    return all;
}

TEST(FrameSounds, EachEventAsksForItsEffect) {
    const SoundRequest shot{1};
    const SoundRequest failed{0, false, true};
    const SoundRequest step{7, false, true};
    const SoundRequest enemy_hit{16, true};
    const FireInput press{true, true};
    const struct {
        const char* name;
        int ammo;
        FireInput fire;
        std::optional<MovementIntent> movement;
        std::vector<ShotHit> hits;
        SoundRequest expected;
    } cases[] = {
        {"weapon 0 fires", 10, press, MovementIntent{}, {}, shot},
        {"no round left", 0, press, MovementIntent{}, {}, failed},
        {"walking", 10, {}, MovementIntent{.forward = 1.0}, {}, step},
        {"a shot hits an enemy", 10, {}, MovementIntent{}, {{0, 0, 0.0}}, enemy_hit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameSession session;
        arena_session(session, {test::enemy_at(0, 900, 500, Activation::Dormant)}, 100, 100);
        arm(session);
        session.player.ammo = c.ammo;
        Frames frames{session};
        // What these three still frames ask for is dropped, so heard holds only requests from
        // frames that ran with the case's own input.
        run(frames, 3, MovementIntent{});
        std::vector<SoundRequest> heard;
        for (int f = 0; f < 40; ++f) { // a footstep falls due every half second
            // Hits and fire count on frame 0 only; the movement is held for all 40 frames so that
            // the walking case reaches its footstep.
            const FrameReport report =
                frames.next(c.movement, {}, f == 0 ? c.hits : std::vector<ShotHit>{},
                            f == 0 ? c.fire : FireInput{});
            heard.insert(heard.end(), report.sound_requests.begin(), report.sound_requests.end());
        }
        EXPECT_TRUE(has(heard, c.expected));
    }
}

TEST(FrameSounds, TheDeathSoundPlaysOnceAndStopsOnRevival) {
    GameSession session;
    arena_session(session, {}, 100, 100);
    Frames frames{session};
    run(frames, 2, MovementIntent{});
    damage(session.player, 2000);
    // Counting over 30 frames, rather than looking for the request once, shows that it is not
    // repeated while the player stays dead.
    const std::vector<SoundRequest> death = run(frames, 30, MovementIntent{});
    EXPECT_EQ(std::count(death.begin(), death.end(), SoundRequest{25}), 1);
    restore_player(session.player, {1000, 288000, {-1, -1, -1}, {-1, -1}, -1, -1, -1, 0, 500});
    const std::vector<SoundRequest> revival = run(frames, 2, MovementIntent{});
    // Requests are compared whole, so a plain {25} like the one that began the death sound would
    // not satisfy this check.
    EXPECT_TRUE(has(revival, {25, false, false, true}));
    EXPECT_TRUE(has(revival, {26, false, false, true}));
}

TEST(FrameSounds, AMovingDoorIsHeardOnceUntilItStops) {
    GameSession session;
    arena_session(session, {}, 940, 100, test::narrow_rooms(), 0);
    Frames frames{session};
    std::vector<int> heard_at;
    for (int f = 0; f < 240; ++f) {
        // Into the door for a moment, then back to wait until it has closed again.
        const MovementIntent walk{.forward = f < 20 ? 1.0 : f < 40 ? -1.0 : 0.0};
        const FrameReport report = frames.next(walk);
        if (has(report.sound_requests, {27})) {
            heard_at.push_back(f);
        }
    }
    // A request repeated on each frame of the door's movement would give far more than two
    // entries.
    ASSERT_EQ(heard_at.size(), 2u) << "opening, and closing by itself later";
    // The first request falls within the 20 frames of walking forward, so it belongs to the
    // opening and not to the later closing.
    EXPECT_LT(heard_at[0], 20);
}

TEST(FrameSounds, FootstepsAlternateTheStance) {
    GameSession session;
    arena_session(session, {}, 100, 100);
    Frames frames{session};
    int footsteps = 0;
    for (int f = 0; f < 60; ++f) {
        footsteps += frames.next(MovementIntent{.forward = 1.0}).footsteps;
    }
    // With at least two footsteps the stance has changed and changed back before the parity is
    // compared.
    ASSERT_GT(footsteps, 1);
    // Each footstep flips the stance, which starts false: after 1 it is true, after 2 false, after
    // 3 true again.
    EXPECT_EQ(session.stance, footsteps % 2 == 1);
}

} // namespace
} // namespace korvalen
