#pragma once

#include "app/input/InputFrame.h"

// The mouse as one of the game's devices, for the menus: the window's callbacks record the
// cursor, the left button and the wheel here; once a frame the game reads them into the
// input frame. The match ignores it.
class MouseControls {
public:
    void recordCursor(double x, double y) { pointer.x = x, pointer.y = y; }
    void recordLeave() { pointer.x = pointer.y = -1.0; }
    void recordLeftButton(bool down) { pointer.leftButton.push_back(down); }
    void recordWheel(double notches) { pointer.wheel += notches; }

    // The cursor as it stands, the button's changes and the wheel since the last read.
    void read(InputFrame& input)
    {
        input.mouse = pointer;
        pointer.leftButton.clear();
        pointer.wheel = 0.0;
    }

private:
    PointerInput pointer;
};
