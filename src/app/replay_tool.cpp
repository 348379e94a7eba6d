/*
 * Replays a recording against a validated installation and prints the state it ends in.
 * Validation, loading the recording and setting up the world each return 1 on failure before the
 * next step starts, so `out` receives text only after a complete run.
 */
#include "app/replay_tool.hpp"

#include "app/utf8_path.hpp"
#include "app/validation.hpp"
#include "game/game_session.hpp"
#include "game/level_entry.hpp"
#include "game/replay.hpp"

#include <exception>
#include <sstream>
#include <string>

namespace korvalen {

int run_replay_tool(int argc, char** argv, std::ostream& out, std::ostream& err) {
    // Three arguments are the program name and two paths. argv[0] is read only when argc is above
    // 0, otherwise a fixed name stands in.
    if (argc != 3) {
        err << "Usage: " << (argc > 0 ? argv[0] : "korvalen-replay")
            << " path/to/GAME.LAB path/to/recording\n";
        return 1;
    }
    const std::filesystem::path lab_path = path_from_utf8(argv[1]);
    std::string error;
    if (!validate_installation(lab_path, error)) {
        err << invalid_installation_text(argv[1], error) << '\n';
        return 1;
    }
    Recording recording;
    try {
        recording = load_recording(path_from_utf8(argv[2]));
    } catch (const std::exception& failure) {
        err << failure.what() << '\n';
        return 1;
    }
    // The start-up summary is the game's, not the replay's: only the dump goes out.
    GameSession session;
    std::ostringstream summary;
    if (!initialize_world(session, lab_path, summary, err)) {
        return 1;
    }
    play_recording(session, recording, lab_path);
    out << end_state_dump(session);
    return 0;
}

} // namespace korvalen
