#pragma once

#include "cinematics/cinematic_result.hpp"
#include "cinematics/palette_fade.hpp"
#include "formats/spr.hpp"
#include "platform/renderer.hpp"
#include "platform/window.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace korvalen {

class AudioOutput;

// The lift cabin travelling along its shaft between two levels.
struct ElevatorResources {
    CinematicPalette palette{};      // the shaft picture's, entry 0 black
    std::vector<std::uint8_t> shaft; // 320x200 indices
    SprImage cabin;                  // 97 x 105, no offsets
};

// Reads A_LEVEL.VGA and A_LEVEL.SPR. Throws std::runtime_error with "A_LEVEL.SPR must contain
// one image", "Invalid A_LEVEL resources" or a reader's message.
ElevatorResources load_elevator(const std::filesystem::path& data_folder);

inline constexpr int elevator_finished = 5;
// Frames the cabin stays still at its destination before the picture fades out.
inline constexpr int elevator_hold_frames = 30;

struct ElevatorState {
    int state = 0; // 0 black, 1 fade-in, 2 travel, 3 hold, 4 fade-out, 5 finished
    bool going_back = false;
    std::int16_t start = 0;
    std::int16_t target = 0;
    std::int16_t position = 0;
    std::uint16_t speed = 0; // braking below 0 wraps round, as it did on the DOS machine
    int level = 0;           // brightness shown, percent
    int next_level = 0;
    int hold = 0;
    bool moving = false; // the lift sound should be playing
    CinematicPalette palette{};
    std::vector<std::uint8_t> canvas;
    std::vector<std::uint32_t> rgba;
};

// The ride for a signed floor distance (destination minus origin): one floor is 260 positions,
// anything else (0 too) 460. Starts black with the cabin at its start.
ElevatorState elevator_start(const ElevatorResources& resources, int floor_distance);
// One presented frame.
void elevator_step(ElevatorState& state, const ElevatorResources& resources);
// The shaft with the cabin at `position`, into the state's canvas.
void draw_elevator(ElevatorState& state, const ElevatorResources& resources, int position);

// How the ride reaches the game's own sound output, which it borrows.
struct ElevatorSounds {
    std::function<void()> play_lift; // BANK.DSS effect 11
    std::function<void()> stop_all;
};

inline constexpr std::size_t elevator_lift_effect = 11;

// The game's output as the ride uses it: effect 11 played plainly, and every voice stopped.
ElevatorSounds elevator_sounds(AudioOutput& audio);

// Follows the ride's `moving` flag: the lift sound starts when it rises and every game sound
// stops when it falls. Losing focus silences the game and forgets the flag, so the sound starts
// again on the first moving frame after the focus comes back.
class LiftSoundTracker {
public:
    explicit LiftSoundTracker(const ElevatorSounds& sounds) : sounds_(sounds) {}
    void after_step(bool moving);
    void focus_changed(bool focused);

private:
    const ElevatorSounds& sounds_;
    bool heard_ = false;
};

// The ride at 70 frames a second, not skippable; the game's sounds are stopped when it starts
// and again on every way out. Returns Finished, QuitRequested or Failed (logged as "Original
// elevator failed: ...").
CinematicResult play_elevator_cinematic(platform::Window& window, platform::Renderer& renderer,
                                        const std::filesystem::path& data_folder,
                                        int floor_distance, const ElevatorSounds& sounds);

} // namespace korvalen
