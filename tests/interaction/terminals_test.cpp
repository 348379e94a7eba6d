/*
 * Plays the wall interfaces and the inventory through interaction_input, one call standing for one
 * frame with its key requests and elapsed seconds. A test builds a Fixture, opens the wall in
 * front of the player with use(), lets the timed steps run out with settle(), and then moves the
 * cursor or confirms. What happened is read back from the shared InteractionState, the player, the
 * walls, the level and the list of sounds. Pressing keys only after settle() matters, since step 0
 * is where an interface waits for the player. Helpers such as the keypad arithmetic, the wall
 * search, the elevator rules and the key latching are also called directly.
 */
#include "interaction/elevator_sets.hpp"
#include "interaction/terminals.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

namespace korvalen {
namespace {

// One square sector, 0..400 on both axes, whose south wall (y = 0, running west to east, its
// front facing north) is the interface under test; the player stands north of it.
struct Fixture {
    Level level;
    std::vector<InteractiveWall> walls;
    Camera camera;
    InteractionState state;
    PlayerState player;
    std::vector<std::uint32_t> sounds;
    bool ignore_codes = false;

    // The type and content go on the south wall only, and index becomes both the level's number
    // and its single entry in the zone list. The walls are built from the finished level, and
    // entering it comes last because that reads the level's codes. A test that changes the level's
    // code afterwards has to enter it again.
    explicit Fixture(std::uint16_t type, std::uint16_t content, std::uint32_t index = 0) {
        Sector sector;
        sector.vertices = {{0, 0}, {400, 0}, {400, 400}, {0, 400}};
        // Walls run clockwise seen from above with y up, so the south wall faces +y.
        sector.walls = {{1, 0, type, content}, {2, 1, 0, 0}, {3, 2, 0, 0}, {0, 3, 0, 0}};
        sector.neighbors = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
        level.sectors.push_back(sector);
        level.index = index;
        // The code that opens this zone's keypads, 41 in decimal. Tests type it as
        // derive_code_word(0x29).
        level.zone_access_code = 0x29;
        level.zone_code_list = {static_cast<std::uint16_t>(index)};
        walls = build_interactive_walls(level);
        camera.x = 200.0;
        camera.y = 50.0;
        camera.angle = -std::numbers::pi / 2; // facing the south wall
        const std::array<std::optional<std::uint16_t>, zone_count> codes{};
        enter_level_interaction(state, level, codes);
    }

    // Put together anew for each request, so a test may change the camera, the walls or
    // ignore_codes between two calls. What an interface changes shows up in the fixture's own
    // walls and level.
    InteractionWorld world() { return {level, walls, {}, camera, ignore_codes, true}; }

    // One frame. The default of zero seconds delivers a key without letting time pass, so timed
    // steps do not advance by it.
    void request(const InteractionRequests& r, double seconds = 0.0) {
        InteractionWorld w = world();
        interaction_input(state, r, player, w, true, seconds, sounds);
    }
    void use() { request({.use = true}); }
    void confirm_key() { request({.confirm = true}); }
    void move(int direction) { request({.direction = direction}); }
    // Runs the steps until the interface waits for the player (or closes).
    void settle() {
        // At most 200 frames of 0.05 s, ten seconds in all. The limit makes a sequence that never
        // comes to rest fail the next check instead of hanging the run.
        for (int i = 0; i < 200 && state.open && state.step != 0; ++i) {
            request({}, 0.05);
        }
    }
    // Places the cursor on each key and confirms it, skipping navigation. Keys 0 to 5 are A to F,
    // 6 erases, and 7 to 12 are G to L, so letters from G on shift by one: G is letter 6 on key 7.
    // Only A to L can be typed.
    void type(const std::string& word) {
        for (const char c : word) {
            const int letter = c - 'A';
            state.cursor = letter < 6 ? letter : letter + 1;
            confirm_key();
        }
    }
    // Key 13, the last of the second row, submits the word.
    void enter() {
        state.cursor = 13;
        confirm_key();
    }
};

constexpr std::uint16_t compartment = 0x3200;
constexpr std::uint16_t locker = 0x3100;
constexpr std::uint16_t security_panel = 0x3400;
constexpr std::uint16_t elevator_reader = 0x3000;
constexpr std::uint16_t control_panel = 0x3600;
// The high part marks the item as an injector and the low byte is its charge, which arrives in
// player.injectors as 50.
constexpr std::uint16_t injector_item = 0x2000 | 50;

// Letters count A = 0 to L = 11, and the place doubles the weight from 1 for the first letter to
// 32 for the sixth. Several words can share a value: LAAAAA is 11, and so is BBCAAA with 1 + 2 +
// 8.
TEST(KeypadCode, ValuesAndDerivedWords) {
    EXPECT_EQ(keypad_value("AAAAAA"), 0);
    EXPECT_EQ(keypad_value("BAAAAA"), 1);
    EXPECT_EQ(keypad_value("AAAAAB"), 32);
    // 11 + 22 + 44 + 88 + 176 + 352 = 693, kept to eight bits.
    EXPECT_EQ(keypad_value("LLLLLL"), 693 % 256);
    // Goes through all eight-bit codes, because derive_code_word must find a six-letter word for
    // each one, and typing that word must give the same code back.
    for (unsigned code = 0; code < 256; ++code) {
        const std::optional<std::string> word = derive_code_word(static_cast<std::uint16_t>(code));
        ASSERT_TRUE(word) << code;
        EXPECT_EQ(keypad_value(*word), code);
        EXPECT_EQ(word->size(), 6u);
    }
    EXPECT_EQ(derive_code_word(0), "AAAAAA");
    EXPECT_FALSE(derive_code_word(256)) << "no eight-bit sum reaches a wider code";
}

TEST(KeypadCode, TypingRules) {
    Fixture f(compartment, injector_item);
    f.use();
    ASSERT_TRUE(f.state.open);
    EXPECT_EQ(f.state.mode, InteractionMode::Keypad);
    f.settle();
    f.type("ABCDE");
    f.enter();
    EXPECT_EQ(f.state.step, 0) << "five letters and enter do nothing";
    EXPECT_TRUE(f.state.message.empty());
    f.type("FG");
    EXPECT_EQ(f.state.typed, "ABCDEF") << "a seventh letter is not appended";
    f.state.cursor = 6;
    f.confirm_key();
    EXPECT_EQ(f.state.typed, "ABCDE");
    for (const std::uint32_t sound : f.sounds) {
        EXPECT_EQ(sound, keypad_sound);
    }
    // Five letters, the enter that did nothing, F, the refused G and the erase make nine. Opening
    // the keypad therefore adds no sound of its own.
    EXPECT_EQ(f.sounds.size(), 9u) << "every confirm on the keypad sounds";
}

TEST(KeypadCode, TheRightCodeSeizesTheZoneAndOpensTheCompartment) {
    Fixture f(compartment, injector_item);
    f.use();
    f.settle();
    // AAAAAA has the value 0 and the zone's code is 41, so this word must be refused.
    f.type("AAAAAA");
    f.enter();
    EXPECT_EQ(f.state.message, "WRONG CODE!!...");
    f.settle();
    EXPECT_EQ(f.state.mode, InteractionMode::Keypad);
    EXPECT_FALSE(f.state.seized[0]);
    // The keypad stays up after a refusal. Six erases make sure no old letters remain, because a
    // full word takes no more letters and the right code could not be typed.
    for (int i = 0; i < 6; ++i) {
        f.state.cursor = 6;
        f.confirm_key();
    }
    f.type(*derive_code_word(0x29));
    f.enter();
    EXPECT_EQ(f.state.message, "OK...");
    f.settle();
    EXPECT_TRUE(f.state.seized[0]);
    EXPECT_EQ(f.state.mode, InteractionMode::Compartment);
    f.confirm_key(); // take
    f.settle();
    EXPECT_FALSE(f.state.open);
    EXPECT_EQ(f.player.injectors[0], 50);
    // The taking is written to the interactive wall and to the level's own wall record. Changing
    // just one of them would let the item come back when the walls are built again from the level.
    EXPECT_EQ(f.walls[0].content, empty_compartment) << "the level remembers the taking";
    EXPECT_EQ(f.level.sectors[0].walls[0].link, empty_compartment);
}

TEST(KeypadCode, MissingCodeDataAndSeizedZones) {
    Fixture f(compartment, injector_item);
    f.level.zone_access_code.reset();
    const std::array<std::optional<std::uint16_t>, zone_count> codes{};
    // Entered again with no stored codes either, so that neither the level nor the table can
    // supply one.
    enter_level_interaction(f.state, f.level, codes);
    f.use();
    f.settle();
    // The value of AAAAAA is 0, which shows that a missing code is reported as such and not
    // treated as code 0.
    f.type("AAAAAA");
    f.enter();
    EXPECT_EQ(f.state.message, "CODE DATA UNAVAILABLE");

    Fixture g(compartment, injector_item);
    g.state.seized[0] = true;
    g.use();
    EXPECT_EQ(g.state.message, "CODE ZONE C200 ALREADY SEIZED");
    g.settle();
    EXPECT_EQ(g.state.mode, InteractionMode::Compartment) << "a seized zone opens without typing";
}

TEST(KeypadCode, IgnoredCodesOpenAtOnce) {
    Fixture f(locker, 0x1000 | 40);
    f.ignore_codes = true;
    f.use();
    EXPECT_EQ(f.state.mode, InteractionMode::Locker);
    EXPECT_EQ(f.state.step, 5);
    // Skipping the code opens the locker but does not seize the zone, so the flag must stay false.
    EXPECT_FALSE(f.state.seized[0]);
}

TEST(KeypadNavigation, MovesOnTheGridAndTheExit) {
    struct Case {
        int from;
        int direction;
        int to;
    };
    // Two rows of seven keys, 0 to 6 above 7 to 13, with the exit at 14 below them. Directions are
    // 1 left, 2 right, 3 up and 4 down. A step down adds 7, as from 3 to 10, and from the second
    // row it leads to the exit. Going up from the exit lands on 7 whichever key it was reached
    // from, and the edges do not wrap.
    const Case cases[] = {
        {0, 1, 0},   {0, 2, 1},  {6, 2, 6},   {3, 4, 10},  {10, 3, 3},
        {10, 4, 14}, {14, 3, 7}, {14, 1, 14}, {14, 4, 14}, {3, 3, 3},
    };
    for (const Case& c : cases) {
        Fixture f(compartment, injector_item);
        f.use();
        f.settle();
        f.state.cursor = c.from;
        f.move(c.direction);
        EXPECT_EQ(f.state.cursor, c.to) << c.from << " direction " << c.direction;
    }
}

TEST(FindInteractiveWall, ReachAngleAndTheNearerWall) {
    struct Case {
        double y;
        double degrees_off;
        bool found;
    };
    // The wall lies at y = 0, so y is the distance: 90 is already out of reach. The view may turn
    // almost 30 degrees away from the wall, and at -5 the player is behind its front.
    const Case cases[] = {
        {50.0, 0.0, true},  {89.99, 0.0, true},  {90.0, 0.0, false},
        {50.0, 29.9, true}, {50.0, 30.1, false}, {-5.0, 0.0, false},
    };
    for (const Case& c : cases) {
        Fixture f(compartment, injector_item);
        f.camera.y = c.y;
        f.camera.angle = -std::numbers::pi / 2 + c.degrees_off * std::numbers::pi / 180.0;
        EXPECT_EQ(find_interactive_wall(f.walls, f.camera, {}).has_value(), c.found)
            << c.y << ' ' << c.degrees_off;
    }
    // A second wall in front of the first, nearer to the player, wins.
    Fixture f(compartment, injector_item);
    // A copy at y = 20 is 30 from the player where the original is 50. It is added last, so index
    // 1 can only win by distance and not by order.
    InteractiveWall nearer = f.walls[0];
    nearer.y1 = nearer.y2 = 20.0;
    f.walls.push_back(nearer);
    EXPECT_EQ(find_interactive_wall(f.walls, f.camera, {}), 1u);
    // A solid wall between the player and the interface hides it.
    const std::vector<CollisionSegment> blocking{{100.0, 30.0, 300.0, 30.0}};
    f.walls.pop_back();
    EXPECT_FALSE(find_interactive_wall(f.walls, f.camera, blocking));
}

TEST(SecurityPanel, NumbersOutsideOneToSixteenAlwaysRefuse) {
    struct Case {
        std::uint8_t number;
        std::uint8_t card;
        const char* message;
    };
    const Case cases[] = {
        {0, 7, "IMPOSSIBLE TO DEACTIVATE THE SECURITY"},
        {17, 7, "IMPOSSIBLE TO DEACTIVATE THE SECURITY"},
        {3, 8, "IMPOSSIBLE TO DEACTIVATE THE SECURITY"},
        {3, 7, "SECURITY 3 DEACTIVATED.."},
    };
    for (const Case& c : cases) {
        // The low byte is the panel's number and the high byte the card it wants: 3 with card 7
        // gives 0x0703. In the first two cases the card is right, so only the number can cause the
        // refusal; in the third only the card is wrong.
        Fixture f(security_panel, static_cast<std::uint16_t>(c.number | 7 << 8));
        f.player.cards = {0x2000 | c.card, -1, -1};
        f.use();
        ASSERT_EQ(f.state.mode, InteractionMode::CardChoice);
        f.settle();
        f.confirm_key();
        ASSERT_EQ(f.state.mode, InteractionMode::CardProcessing);
        std::string seen;
        // settle() would run on until the interface has closed, so the frames are stepped by hand
        // and the message is caught at step 14, where the verdict is shown.
        for (int i = 0; i < 200 && f.state.open; ++i) {
            f.request({}, 0.05);
            if (f.state.step == 14 && seen.empty()) {
                seen = f.state.message;
            }
        }
        EXPECT_EQ(seen, c.message) << int(c.number) << '/' << int(c.card);
    }
}

TEST(SecurityPanel, AllSixteenOffOnlyCountOnZone21) {
    for (const std::uint32_t zone : {21u, 20u}) {
        Fixture f(security_panel, static_cast<std::uint16_t>(16 | 7 << 8), zone);
        for (int n = 0; n < 15; ++n) {
            f.state.security_off[static_cast<std::size_t>(n)] = true;
        }
        // The flags and their count are separate fields and must agree. With fifteen off, panel 16
        // is the one that completes the set.
        f.state.security_off_count = 15;
        f.player.cards = {0x2007, -1, -1};
        f.use();
        f.settle();
        f.confirm_key();
        for (int i = 0; i < 200 && f.state.open; ++i) {
            f.request({}, 0.05);
        }
        // The count reaches 16 in both zones; only the flag for the whole set depends on the zone
        // being 21.
        EXPECT_EQ(f.state.security_off_count, 16);
        EXPECT_EQ(f.state.all_security_off, zone == 21) << zone;
        // A panel already off raises the alert and opens nothing.
        f.use();
        EXPECT_FALSE(f.state.open);
    }
}

TEST(ElevatorAccess, CardsOpenTheirPlaces) {
    struct Case {
        int access;
        ElevatorStop stop;
        int reader_level;
        int reader_sector;
        bool allowed;
    };
    // A stop holds a level counted from 0, a sector and a floor. The ride from level 0 sector 9 to
    // level 1 sector 0 is open to access 1 but not to 0, 2 or 10. Access 2 works both ways between
    // levels 3 and 4.
    const Case cases[] = {
        {9, {29, 0, 6}, 0, 0, true},   {0, {1, 0, 1}, 0, 9, false},  {10, {1, 0, 1}, 0, 9, false},
        {1, {1, 0, 1}, 0, 9, true},    {2, {1, 0, 1}, 0, 9, false},  {2, {3, 0, 1}, 4, 0, true},
        {2, {4, 0, 2}, 3, 0, true},    {5, {5, 10, 3}, 5, 10, true}, {8, {21, 0, 7}, 20, 1, true},
        {7, {21, 0, 7}, 20, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(elevator_stop_allowed(c.access, c.stop, c.reader_level, c.reader_sector),
                  c.allowed)
            << c.access << " to level " << c.stop.level + 1 << " sector " << c.stop.sector;
    }
}

TEST(ElevatorAccess, ARideStoresTheRequestAndTheOwnFloorCloses) {
    // Set 1: level 2 sector 0 (floor 1) and level 1 sector 9 (floor 2).
    Fixture f(elevator_reader, 1, 0);
    // The fixture has a single sector, so the wall is told to be in sector 9 for the reader to
    // count as the set's stop on level 1.
    f.walls[0].sector = 9;
    f.player.cards = {0x0001, -1, -1};
    f.use();
    f.settle();
    f.confirm_key();
    ASSERT_EQ(f.state.mode, InteractionMode::ElevatorChoice);
    f.settle();
    f.move(3); // slot 1: level 2
    f.confirm_key();
    EXPECT_FALSE(f.state.open);
    ASSERT_TRUE(f.state.level_request);
    // The ride is left in the state once the interface has closed. Its first two numbers are the
    // target counted from 0: level 2 is stored as 1, then sector 0.
    EXPECT_EQ(*f.state.level_request, (ElevatorRequest{1, 0, 300, 280, 540, 2, 1, true}));

    // Choosing the reader's own floor only closes.
    Fixture g(elevator_reader, 1, 0);
    g.walls[0].sector = 9;
    g.player.cards = {0x0001, -1, -1};
    g.use();
    g.settle();
    g.confirm_key();
    g.settle();
    g.move(3);
    g.move(3); // slot 2: here
    g.confirm_key();
    EXPECT_FALSE(g.state.open);
    // The interface closes as for a ride, so the absent request is the only thing that tells the
    // two choices apart.
    EXPECT_FALSE(g.state.level_request);
}

TEST(ControlPanel, ExpiresAfterItsHundredUnits) {
    Fixture f(control_panel, 0);
    f.use();
    EXPECT_EQ(f.state.mode, InteractionMode::ControlPanel);
    EXPECT_EQ(f.state.code_display, "CODE ZONE C200  " + *derive_code_word(0x29));
    f.settle();
    ASSERT_TRUE(f.state.open);
    EXPECT_GT(f.state.panel_timer, 90) << "armed at 100 as the door opened, counting since";
    const int armed = f.state.panel_timer;
    // Clears the part of a unit left over from settling. Half a second is 80 ticks, or 8 units
    // with 8 ticks to spare, so any old carry of a tick or more would make it 9.
    f.state.panel_tick_carry = 0.0;
    f.request({}, 0.5);
    EXPECT_EQ(f.state.panel_timer, armed - 8) << "one unit per 9 ticks while it waits";
    // 100 units of 9 ticks at 160 a second: 5.625 s. One long frame counts at most 100.
    f.request({}, 60.0);
    // The expiry is kept per zone and outlives the closed interface.
    EXPECT_FALSE(f.state.open);
    EXPECT_TRUE(f.state.panel_expired[0]);
}

TEST(StepSequence, TimingFollowsTheMessage) {
    // A bare state is enough, as the step's length follows from its step, message, kind and mode
    // alone.
    InteractionState state;
    state.open = true;
    state.step = 13;
    state.message = "CONTROL PANEL....";
    // The message has 17 characters, each adding two frames to the base of 60, so 94.
    EXPECT_EQ(step_length_frames(state), 60 + 2 * 17);
    state.step = 17;
    EXPECT_DOUBLE_EQ(step_length_frames(state), 1.03125 * 70);
    state.step = 2;
    state.kind = WallKind::ElevatorReader;
    EXPECT_EQ(step_length_frames(state), 19);
    // The kind is still the elevator reader here, so the mode must take precedence over it for the
    // length to become 21.
    state.mode = InteractionMode::CodeDisplay;
    EXPECT_EQ(step_length_frames(state), 21);
}

TEST(WholeGameFlags, SurviveClosingButNotARestart) {
    Fixture f(compartment, injector_item);
    f.state.seized[0] = true;
    f.state.panel_expired[2] = true;
    f.state.security_off[4] = true;
    f.state.security_off_count = 1;
    f.use();
    // Closing and then entering a level are the two resets that happen during a game, and neither
    // may clear what the player has already achieved.
    close_interaction(f.state);
    const std::array<std::optional<std::uint16_t>, zone_count> codes{};
    enter_level_interaction(f.state, f.level, codes);
    EXPECT_TRUE(f.state.seized[0]);
    EXPECT_TRUE(f.state.panel_expired[2]);
    EXPECT_TRUE(f.state.security_off[4]);
    restart_interaction(f.state);
    EXPECT_FALSE(f.state.seized[0]);
    EXPECT_FALSE(f.state.security_off[4]);
    // The count must be cleared together with the flags, or later panels would complete the set
    // too early.
    EXPECT_EQ(f.state.security_off_count, 0);
}

TEST(InteractionKeys, LatchingRules) {
    InteractionKeys keys;
    InteractionState state;
    // Builds an event for window 1. Presses below leave repeat false, so a second press without a
    // release is refused by the keys remembered as held and not by the event's repeat flag.
    auto key = [](platform::Scancode code, bool down, bool repeat = false) {
        platform::Event event;
        event.type = down ? platform::EventType::KeyDown : platform::EventType::KeyUp;
        event.window_id = 1;
        event.key.scancode = code;
        event.key.down = down;
        event.key.repeat = repeat;
        return event;
    };
    using platform::Scancode;
    // The use key is latched, yet the result is false; the checks look at the latch and the result
    // separately for that reason.
    EXPECT_FALSE(handle_interaction_key(keys, state, true, key(Scancode::E, true), 1));
    EXPECT_TRUE(keys.latched.use);
    EXPECT_TRUE(handle_interaction_key(keys, state, false, key(Scancode::I, true), 1));
    EXPECT_FALSE(keys.latched.inventory) << "the inventory only where it may open";
    EXPECT_FALSE(handle_interaction_key(keys, state, true, key(Scancode::I, true), 1))
        << "a key still down does not count again";
    // The release has to be passed on as well, even though its result is ignored: it is what lets
    // the next press count.
    handle_interaction_key(keys, state, true, key(Scancode::I, false), 1);
    EXPECT_TRUE(handle_interaction_key(keys, state, true, key(Scancode::I, true), 1));
    EXPECT_TRUE(keys.latched.inventory);
    EXPECT_FALSE(handle_interaction_key(keys, state, true, key(Scancode::Z, true), 2))
        << "another window's keys";

    state.open = true;
    state.mode = InteractionMode::Keypad;
    // Forgets held keys as well as latched requests, so the second half starts afresh.
    keys = {};
    EXPECT_TRUE(handle_interaction_key(keys, state, true, key(Scancode::Left, true), 1));
    EXPECT_TRUE(handle_interaction_key(keys, state, true, key(Scancode::Space, true), 1));
    EXPECT_TRUE(handle_interaction_key(keys, state, true, key(Scancode::Backspace, true), 1));
    const InteractionRequests taken = take_interaction_requests(keys);
    EXPECT_TRUE(taken.close);
    // Left, Space and Backspace were all pressed before the take, so a direction, a confirm and a
    // close compete. Only the close is handed over.
    EXPECT_EQ(taken.direction, 0) << "closing wins over navigation";
    EXPECT_FALSE(taken.confirm);
    // Taking empties the latch, so one press acts on one frame only.
    EXPECT_FALSE(take_interaction_requests(keys).any());

    handle_interaction_key(keys, state, true, key(Scancode::Up, true), 1);
    platform::Event focus;
    focus.type = platform::EventType::WindowFocusLost;
    focus.window_id = 1;
    handle_interaction_key(keys, state, true, focus, 1);
    EXPECT_FALSE(keys.latched.any());
    EXPECT_TRUE(handle_interaction_key(keys, state, true, key(Scancode::Up, true), 1))
        << "focus loss also forgets the keys held";
}

TEST(Interfaces, TheDeadDropTheScreenSilently) {
    Fixture f(compartment, injector_item);
    f.use();
    ASSERT_TRUE(f.state.open);
    f.sounds.clear();
    f.player.health = 0;
    f.player.death_cause = DeathCause::Killed;
    // The frame also asks for an ordinary close, so the check for a dead player has to come first
    // for the screen to go without a sound.
    f.request({.close = true});
    EXPECT_FALSE(f.state.open);
    EXPECT_TRUE(f.sounds.empty());
}

TEST(Interfaces, EmptyCompartmentsAndOpenDoorsOpenNothing) {
    Fixture f(compartment, empty_compartment);
    f.use();
    EXPECT_FALSE(f.state.open);
    ASSERT_EQ(f.player.alerts.entries.size(), 1u);
    EXPECT_EQ(f.player.alerts.entries[0].type, AlertType::EmptyCompartment);

    Fixture door(0x3300, 0x0500); // connection 0, card 5
    // State 0 means the connection is unlocked. The low byte of the wall's content picks this
    // entry and the high byte names the card.
    door.level.connection_states = {0};
    door.use();
    EXPECT_FALSE(door.state.open) << "an unlocked door's reader has nothing to do";
    EXPECT_EQ(door.player.alerts.entries[0].type, AlertType::SecurityDisabled);
}

TEST(Inventory, CategoriesAndDetails) {
    Fixture f(compartment, injector_item);
    f.player.battery = 1440 * 50;
    f.player.injectors = {30, 40};
    f.request({.inventory = true});
    ASSERT_EQ(f.state.mode, InteractionMode::Inventory);
    // The inventory opens with the cursor on the battery. Confirming enters its choices, where one
    // step down is the optics.
    f.confirm_key(); // battery details
    ASSERT_TRUE(f.state.in_detail);
    f.move(4);
    f.confirm_key(); // optics
    EXPECT_EQ(f.player.battery_use, BatteryUse::Optics);
    f.move(3);
    f.confirm_key(); // the radar line with optics on switches everything off
    EXPECT_EQ(f.player.battery_use, BatteryUse::Off);
    EXPECT_TRUE(f.state.in_detail) << "the battery's choices stay open";

    // Closing and opening again leaves the details and puts the cursor back on the battery, so two
    // steps down reach the injectors.
    f.request({.close = true});
    f.request({.inventory = true});
    f.move(4);
    f.move(4);
    f.confirm_key(); // injectors, both full
    f.confirm_key(); // injector 1
    EXPECT_EQ(f.player.injectors[0], 0);
    // Using an injector empties it and returns to the categories, unlike the battery, whose
    // choices stay open above.
    EXPECT_FALSE(f.state.in_detail);

    f.player.battery = 0;
    f.request({.close = true});
    f.request({.inventory = true});
    f.confirm_key();
    EXPECT_FALSE(f.state.in_detail) << "an empty battery's category does not open";
    f.state.cursor = 5;
    f.sounds.clear();
    f.confirm_key();
    EXPECT_FALSE(f.state.open);
    EXPECT_EQ(f.sounds, std::vector<std::uint32_t>{interface_open_sound});
}

} // namespace
} // namespace korvalen
