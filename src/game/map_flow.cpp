/*
 * Offers game-window events to the map and keeps the session's modal slot in step with whether the
 * map is open. take_map_event sums up the player's situation, lets handle_map_event decide on it,
 * then installs or removes the map's screen. That screen keeps no data of its own: its callbacks
 * read session.map and session.map_assets at the time they are called.
 */
#include "game/map_flow.hpp"

#include "actors/enemy_behaviour.hpp"
#include "platform/log.hpp"

namespace korvalen {
namespace {

// The card the plan needs is not known yet: every player may look at it.
constexpr bool map_card_allows = true;

MapContext map_context(const GameSession& session) {
    MapContext c;
    c.alive = alive(session.player) && session.view3d && session.camera_valid &&
              session.level_file.has_value();
    // This return leaves the other fields at their defaults. The tests above must come first,
    // because the lines below dereference level_file.
    if (!c.alive) {
        return c;
    }
    const Level& level = session.level_file->level;
    c.enemy_near = session.enemies && enemy_near(*session.enemies, level, session.camera);
    c.card_allows = map_card_allows;
    c.resources = session.map_assets.has_value();
    c.zone = static_cast<int>(level.index);
    c.x = session.camera.x;
    c.y = session.camera.y;
    c.angle = session.camera.angle;
    return c;
}

} // namespace

ModalScreen map_modal(GameSession& session) {
    ModalScreen screen;
    screen.kind = ModalKind::Map;
    // Both callbacks hold the session by reference, so it must outlive the screen. Returning the
    // open flag lets the screen close itself once the map has shut.
    screen.advance = [&session](double dt) {
        advance_map(session.map, dt);
        return session.map.open;
    };
    screen.draw = [&session](std::span<std::uint32_t> dos) {
        if (!session.map_assets) {
            return false;
        }
        const MapState& m = session.map;
        draw_map(*session.map_assets, dos, m.zone, m.x, m.y, m.angle, m.blink);
        return true;
    };
    return screen;
}

bool take_map_event(GameSession& session, const platform::Event& event, std::uint32_t window_id) {
    const bool map_up = session.modal && session.modal->kind == ModalKind::Map;
    // Another screen up keeps the map shut; its keys are still followed.
    const bool other_screen = !map_up && modal_up(session);
    MapContext context = map_context(session);
    if (other_screen) {
        // With a terminal up, for instance, the map is told the player is not alive. The event
        // still reaches handle_map_event, but the return below reports it unconsumed, so the other
        // screen can have it.
        context.alive = false;
    }
    const MapEventResult result =
        handle_map_event(session.map, event, window_id, context, session.player.alerts);
    if (result.unavailable) {
        platform::log("Original map resources unavailable; map remains closed.");
    }
    if (result.opened) {
        session.modal = map_modal(session);
    } else if (result.closed && map_up) {
        // Guarded by map_up, so that a closing map does not remove a screen of another kind.
        session.modal.reset();
    }
    return result.consumed && !other_screen;
}

void close_map(GameSession& session) {
    session.map.open = false;
    if (session.modal && session.modal->kind == ModalKind::Map) {
        session.modal.reset();
    }
}

} // namespace korvalen
