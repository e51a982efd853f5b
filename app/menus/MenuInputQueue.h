#pragma once

#include "app/input/InputFrame.h"
#include "app/menus/MenuUi.h"

#include <deque>

// Turns the game's input frames into what Dear ImGui takes a frame. ImGui sees a press as a
// key that is down in one frame and was up in the one before, so presses that came together
// (keys typed faster than the frames, a pad's press beside a key's) are handed over one at a
// time, in the order they came: a frame down, a frame up. Nothing is lost or overtaken, also
// when the frames are slow.
//
// The menus move by the device-neutral commands: Up, Down, Left, Right (arrows, d-pad, left
// stick), Confirm (Enter, a pad's A), Back (Escape) and Cancel (a pad's B). When the menus
// wait for a car's new key as a key press comes to its turn, that key is the new key, and the
// commands it gives until it is released are not the menus'.
class MenuInputQueue {
public:
    MenuInput next(const InputFrame& input, bool waitingForKey);
    // Something is still to be handed over: the next frame should come at once.
    bool busy() const { return heldKey >= 0 || !pending.empty(); }

private:
    enum class Kind {
        MenuKey,  // `menuKey` pressed
        Mouse,    // the left button down or up (`down`)
        KeyPress, // a key went down: a car's new key, when the menus wait for one
        KeyUp,    // a key went up: the last of its commands is behind
    };
    struct Entry {
        Kind kind;
        int menuKey = -1;   // MenuKey: a MenuInput::Key
        Key key = Key::None; // the key that gave it; None for the pads and the mouse
        bool down = false;  // Mouse
    };
    void queueFrame(const InputFrame& input);

    std::deque<Entry> pending;
    int heldKey = -1;       // the menu key down in the last frame
    bool mouseDown = false;
    Key swallowedKey = Key::None; // the key taken as a car's key, until it is released
};
