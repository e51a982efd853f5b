#pragma once

#include "app/input/InputFrame.h"
#include "app/settings/KeyBindings.h"
#include "sim/Controls.h"

#include <cstdint>
#include <vector>

struct MatchEvent;
struct _SDL_GameController;
typedef struct _SDL_GameController SDL_GameController;

constexpr float kStickDeadZone = 0.24f;  // of full deflection; worn sticks rest within it
constexpr float kTriggerDeadZone = 0.05f;
constexpr float kStickStep = 0.5f;      // a stick pushed this far steps once through a menu
constexpr float kStickReleased = 0.3f;  // and back within this before it steps again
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
// first pad plugged in drives the blue car, the second the red one (or the other way round,
// as the settings say); a pad plugged in later takes whichever car has none. Pads come and go at any time. Without SDL, or without pads,
// nothing changes. SDL's game controllers are one per process: one instance at a time.
//
// Layout (kPadRows says the same for the controls help): right trigger forward, left trigger
// backward, left stick steers; A jump, B boost, X upright, Y camera, Start pause. A and Start
// also confirm (play again on the result screen). In menus the d-pad or the left stick moves,
// A chooses and B goes back.
class Gamepads {
public:
    // `firstCar`: the car the first pad drives (0 blue, 1 red). Prints one line when SDL
    // cannot start, and then has no pads.
    explicit Gamepads(int firstCar = 0);
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    bool available() const { return started; }
    bool connected(int car) const { return pads[car].controller != nullptr; }

    // Hot-plug, and the button presses since the last poll, recorded; nothing acts here.
    void poll();
    // The recorded presses as commands and each car's pad for the frame's `input.ticks` ticks,
    // combined with what the keys gave (combinedControls). While the match does not run
    // (paused), a jump or boost press is dropped.
    void read(InputFrame& input, bool matchRuns);
    // The car's pad for one tick: triggers, stick and buttons as of the last poll, with A or B
    // also when pressed since the last tick (a tap between two ticks still acts once).
    CarControls takeControls(int car);
    // Forgets presses not yet taken, e.g. at a new match.
    void clearTaps();
    // A short rumble on a goal (both pads) and on a hard ball touch (the toucher's pad),
    // where the pad has a rumble motor.
    void rumbleFor(const std::vector<MatchEvent>& events);
    // Online there is one player here, driving car `localCar` with the blue car's keys: the
    // first pad (whichever car the settings give it) drives with them, and rumbles for that
    // car's touches. -1: back to the settings' order.
    void playOnline(int localCar);

private:
    int firstCar = 0;
    int settingsFirstCar = 0;
    int onlineCar = -1; // the local player's car online, or -1
    struct Pad {
        SDL_GameController* controller = nullptr;
        int32_t id = -1;             // SDL joystick instance id
        bool jumpPressed = false;    // since the last tick
        bool boostPressed = false;
        int stickPushed[2] = {0, 0}; // left stick x, y: -1 or 1 while pushed past a menu step
    };
    int carOf(int32_t id) const;
    void connect(int deviceIndex);
    void disconnect(int32_t id);
    void press(int car, int button, InputFrame& input);
    void stickMoved(int car, int axis, int16_t raw);

    struct Press {
        int car;
        int button; // SDL_GameControllerButton
    };
    bool started = false;
    Pad pads[2];
    std::vector<Press> presses; // since the last read
};

// What a pad's control is called where it does a car's action, as the pad acts on it: "RT" for
// Forward, "Left stick" for Left and Right, "X" for Upright, ... The controls help shows these.
const char* padControlName(CarAction action);
constexpr const char* kPadPauseButton = "Start";
