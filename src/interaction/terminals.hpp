#pragma once

// layer: pure

// The station's interfaces as logic: which wall the player faces, the keys they latch, and what
// each request, confirm and step does to the interaction state, the player and the level. No
// drawing and no sound here: the interface sounds come back as effect numbers.

#include "formats/level.hpp"
#include "interaction/interaction_state.hpp"
#include "platform/events.hpp"
#include "player/player_state.hpp"
#include "world/camera.hpp"
#include "world/collision_segments.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvalen {

// The interface requests one frame carries: latched from the keys, or read back from a
// recording.
struct InteractionRequests {
    bool use = false;
    bool inventory = false;
    bool oxygen = false;
    bool heal = false;
    bool close = false;
    int direction = 0; // 1 left, 2 right, 3 up, 4 down
    bool confirm = false;
    bool any() const { return use || inventory || oxygen || heal || close || direction || confirm; }
    friend bool operator==(const InteractionRequests&, const InteractionRequests&) = default;
};

// The interface keys held down, by scancode, and the requests latched since the last frame.
struct InteractionKeys {
    std::array<bool, 512> down{};
    InteractionRequests latched;
};

// What the player's surroundings give the interfaces.
struct InteractionWorld {
    Level& level;                                   // door locks, compartment contents
    std::vector<InteractiveWall>& walls;            // the level's interactive walls
    std::span<const CollisionSegment> ray_segments; // what blocks the reach to a wall
    const Camera& camera;
    bool ignore_locker_codes = false;
    bool pictures_loaded = false; // the interface pictures: the inventory needs them
};

// Interactive walls in sector order, then wall order.
std::vector<InteractiveWall> build_interactive_walls(const Level& level);

// The nearest wall within reach that the camera faces.
std::optional<std::size_t> find_interactive_wall(std::span<const InteractiveWall> walls,
                                                 const Camera& camera,
                                                 std::span<const CollisionSegment> segments);

// Latches the interface requests of a key event of the game window; true when the event was
// the interfaces'.
bool handle_interaction_key(InteractionKeys& keys, const InteractionState& state,
                            bool inventory_allowed, const platform::Event& event,
                            std::uint32_t window_id);

// The requests latched since the last call, cleared.
InteractionRequests take_interaction_requests(InteractionKeys& keys);

// The keypad's value of a typed code: each letter's offset from "A" shifted by its position,
// summed in eight bits.
std::uint8_t keypad_value(const std::string& word);

// The first six-letter word over A..L, first letter slowest, whose keypad value is `code`;
// none when no word can give it.
std::optional<std::string> derive_code_word(std::uint16_t code);

// Level entry: the level's zone, its code and zone list, and the words of that list's zones
// (`zone_codes` holds every level's code, by level). Throws "Invalid map zone" for a zone of 30
// or more. The whole game's flags stay.
void enter_level_interaction(InteractionState& state, const Level& level,
                             std::span<const std::optional<std::uint16_t>> zone_codes);

// A new game: everything, the whole game's flags too.
void restart_interaction(InteractionState& state);

// Closes the open interface; the whole game's flags stay.
void close_interaction(InteractionState& state);

// The interface keys' requests of one frame, then the step sequence; effect numbers of the
// interface sounds are appended to `sounds`. Returns whether an interface is open.
bool interaction_input(InteractionState& state, const InteractionRequests& requests,
                       PlayerState& player, InteractionWorld& world, bool gameplay_allowed,
                       double seconds, std::vector<std::uint32_t>& sounds);

// The use control at the wall in front.
void interact(InteractionState& state, PlayerState& player, InteractionWorld& world,
              std::vector<std::uint32_t>& sounds);

void open_inventory(InteractionState& state, const PlayerState& player,
                    std::vector<std::uint32_t>& sounds);

void navigate(InteractionState& state, int direction, std::vector<std::uint32_t>& sounds);

void confirm(InteractionState& state, PlayerState& player, InteractionWorld& world,
             std::vector<std::uint32_t>& sounds);

// Advances the opening and closing steps by `seconds`; returns whether an interface is open.
bool update_interaction(InteractionState& state, double seconds, PlayerState& player,
                        InteractionWorld& world, std::vector<std::uint32_t>& sounds);

// The length of the current step in frames of 1/70 s.
double step_length_frames(const InteractionState& state);

// The code line of the control panel for the zone list entry at `panel_zone`.
std::string panel_code_text(const InteractionState& state);

// Escape belongs to the interface (it closes the keypad) rather than to the menu.
bool interaction_takes_escape(const InteractionState& state);

// The held cards' slots, in slot order.
std::vector<int> held_card_slots(const std::array<int, 3>& cards);

inline constexpr std::uint32_t interface_open_sound = 11;
inline constexpr std::uint32_t interface_confirm_sound = 12;
inline constexpr std::uint32_t card_reading_sound = 18;
inline constexpr std::uint32_t card_accepted_sound = 19;
inline constexpr std::uint32_t pickup_sound = 26;
inline constexpr std::uint32_t cabinet_door_sound = 27;
inline constexpr std::uint32_t keypad_sound = 28;

} // namespace korvalen
