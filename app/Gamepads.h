#pragma once

#include "sim/Controls.h"

#include <cstdint>
#include <vector>

struct LoopState;
struct MatchEvent;
struct _SDL_GameController;
typedef struct _SDL_GameController SDL_GameController;

// Which screen the pads' menu buttons act on: in play Start pauses (as P does); on the result
// screen A and Start confirm (as Enter does).
enum class PadScreen { Play, Result, Menu };

// What both pads together hold for moving through a menu: the d-pad or the left stick
// pushed past half way, A to choose, B to go back.
struct PadMenuButtons {
    bool up = false, down = false, left = false, right = false;
    bool a = false, b = false;
};

constexpr float kStickDeadZone = 0.24f;  // of full deflection; worn sticks rest within it
constexpr float kTriggerDeadZone = 0.05f;
constexpr float kFullDeflection = 0.98f; // and from here on a reading is full: many pads stop short
constexpr float kHardTouchImpulse = 40.0f;  // ball touches from this push on (mass * units/s) rumble
constexpr float kFullRumbleImpulse = 120.0f; // and this one (a boosted car head-on: about 110) at full

// An SDL axis reading (-32768..32767) as -1..1 past a dead zone: inside it 0, just outside it
// nearly 0, from kFullDeflection on exactly 1, linear between.
float padAxis(int16_t raw, float deadZone);

// Of a key's and a pad's reading of one axis, the stronger (opposite ones of equal strength
// cancel); buttons count when either device presses them.
CarControls combinedControls(const CarControls& keys, const CarControls& pad);

// Game controllers through SDL2's game-controller subsystem (no SDL window or video): the
// first pad plugged in drives the blue car, the second the red one; a pad plugged in later
// takes whichever car has none. Pads come and go at any time. Without SDL, or without pads,
// nothing changes. One instance at a time; it polls from pollInputEvents.
//
// Layout: right trigger forward, left trigger backward, left stick steers; A jump, B boost,
// X upright, Y camera, Start pause (and confirm on the result screen, as A does).
class Gamepads {
public:
    Gamepads();  // prints one line when SDL cannot start, and then has no pads
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    bool available() const { return started; }
    bool connected(int car) const { return pads[car].controller != nullptr; }

    // Hot-plug and button presses since the last poll; Start, Y and X act here.
    void poll(PadScreen screen);
    // The car's pad for one tick: triggers, stick and buttons as of the last poll, with A or B
    // also when pressed since the last tick (a tap between two ticks still acts once).
    CarControls takeControls(int car);
    // Both pads' menu buttons as of the last poll.
    PadMenuButtons menuButtons() const;
    // A short rumble on a goal (both pads) and on a hard ball touch (the toucher's pad),
    // where the pad has a rumble motor.
    void rumbleFor(const std::vector<MatchEvent>& events);

    // Has the loop drive the cars from keys and pads together and rumble after its ticks. The
    // pads must outlive the loop.
    void attach(LoopState& loop);

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        int32_t id = -1;             // SDL joystick instance id
        bool jumpPressed = false;    // since the last tick
        bool boostPressed = false;
    };
    int carOf(int32_t id) const;
    void connect(int deviceIndex);
    void disconnect(int32_t id);
    void press(int car, int button, PadScreen screen);

    bool started = false;
    Pad pads[2];
};

// The window system's events (keys) and then the pads'; once per frame.
void pollInputEvents(PadScreen screen);
