#pragma once

#include "app/input/InputFrame.h"

#include <array>
#include <functional>
#include <vector>

// Who takes a key, decided in one place. The layers ask in a fixed order; the first that takes
// a key consumes it, and the layers below never hear of it:
//   KeyCapture  a menu waits for a car's new key: every key is that key
//   TextField   a text field is typed into: every key is a letter or an edit
//   Menu        a menu shows (the title's pages, the menu over a match): its moves and choices
//   Screen      the screen itself: driving, pause, help, cameras, the ball, a replay's own keys
//   GameKeys    the game's own keys, on every screen: sound, the display switches
// A key is taken whole: its presses, repeats and release, and every command it gave in the
// frame go to one layer. A pad's commands have no key and are taken one by one. Driving
// controls, the clock, the ticks owed and the mouse are not consumed: every layer sees them.
enum class InputLayer { KeyCapture, TextField, Menu, Screen, GameKeys };
constexpr int kInputLayers = 5;

// What a layer takes while it is on.
struct InputClaim {
    bool on = false;
    bool everyKey = false;                  // every key (and every command a key gave)
    std::function<bool(Key)> keys;          // these keys; empty: none by themselves
    std::function<bool(Command)> commands;  // these commands, and the keys that gave them
    bool text = false;                      // the text typed
};

class InputStack {
public:
    void claim(InputLayer layer, InputClaim claim);
    void release(InputLayer layer) { claims[index(layer)] = InputClaim{}; }

    // What the layers from `first` to `last` (in the order above) take of the frame: its clock,
    // ticks, controls, any press and mouse, and of its key events, commands and text only
    // those these layers took, in the order they came.
    InputFrame share(const InputFrame& frame, InputLayer first, InputLayer last) const;
    InputFrame share(const InputFrame& frame, InputLayer layer) const { return share(frame, layer, layer); }

    // The layer that takes a key the frame shows with these commands; -1 for none.
    int takerOfKey(Key key, const std::vector<CommandInput>& commands) const;
    int takerOfCommand(const CommandInput& command) const;

    static int index(InputLayer layer) { return static_cast<int>(layer); }

private:
    std::array<InputClaim, kInputLayers> claims;
};

// What each layer takes, the game's rules in one place.
InputClaim keyCaptureClaim();
InputClaim textFieldClaim();
InputClaim menuClaim();
InputClaim screenClaim();
InputClaim gameKeysClaim();

// The commands the game itself answers on every screen (M, F2, F3, F4, F8, F9).
bool isGameKeysCommand(Command command);
