#pragma once

// The game's input model. Devices (keyboard, pads; later the network peer and the menu's
// mouse) only record what happens to them, in their callbacks or polls. Once a frame the game
// reads every device into one InputFrame: what each player drives in each tick the frame owes,
// and what was asked of the game, device-neutrally. Screens update from that value alone;
// nothing else reads a device. A test scripts a frame's devices (or writes an InputFrame)
// and gets exactly what a player would.

#include "app/input/Key.h"
#include "sim/Controls.h"

#include <array>
#include <string>
#include <vector>

constexpr int kPlayers = 2; // 0 drives the blue car, 1 the red one

// What a key or a button asks of the game, whatever device gave it.
enum class Command {
    Pause,            // P, a pad's Start: pause or resume a match
    Confirm,          // Enter, a pad's A or Start: play again on the result screen; menus: choose
    Back,             // Escape: pause and ask, then quit; menus: go back
    Help,             // F1: show or hide the controls help
    Mute,             // M: sound off or on
    CameraSwitch,     // a player's camera key, a pad's Y: ball view or car view (`player` says whose)
    Upright,          // a player's upright key, a pad's X: the car back on its wheels in the next tick
    BallToCentre,     // B
    KickTowardsRed,   // J
    KickTowardsBlue,  // N
    ToggleFrameRate,  // F2
    ToggleWireframe,  // F3
    ToggleOverlay,    // F4
    ToggleFrustumCulling, // F8
    ToggleFaceCulling,    // F9
    // Menu navigation, for screens that have a choice to move through: the arrows, a pad's
    // d-pad or left stick; a pad's B goes back (Escape's Back, which in a match B's boost
    // must not be).
    Cancel,
    Up,
    Down,
    Left,
    Right,
};

// The ball command (B, J, N) a command asks for; None for every other command.
inline BallCommand ballCommandOf(Command command)
{
    switch (command) {
    case Command::BallToCentre: return BallCommand::ToCentre;
    case Command::KickTowardsRed: return BallCommand::KickTowardsRed;
    case Command::KickTowardsBlue: return BallCommand::KickTowardsBlue;
    default: return BallCommand::None;
    }
}

struct CommandInput {
    Command command;
    int player = -1; // the player a CameraSwitch or Upright belongs to; -1 for the game's commands
    Key key = Key::None; // the key that gave it, None for any other device (a screen with keys
                         // of its own, like the replay's Space, can tell its keys from a command's)
};

// A key as the window reported it, for screens that capture keys (remapping) or read text.
struct KeyInput {
    Key key;
    KeyAction action;
};

// The mouse as the window saw it during the frame.
struct PointerInput {
    double x = -1.0, y = -1.0;    // window pixels from the top left; < 0 outside the window
    std::vector<bool> leftButton; // the left button's changes in order: true down, false up
    double wheel = 0.0;           // notches turned, away from the player positive
};

struct InputFrame {
    double now = 0.0; // clock reading at the frame's start, seconds
    int ticks = 0;    // ticks of 1/60 s the frame owes the match (0 while nothing runs)
    // Each player's driving for each owed tick, from all of that player's devices together
    // (the stronger reading of an axis; a button when any device presses it). A tap shorter
    // than a frame (a key pressed and released between two frames) is latched into the first
    // tick; while no tick is owed it waits for the next frame that owes one. The one-shot
    // commands (upright, ball) come as commands; the match puts them into its next tick.
    std::array<std::vector<CarControls>, kPlayers> controls;
    // What was asked, in the order it was asked. Keys ask on release, pad buttons on press.
    std::vector<CommandInput> commands;
    // A key or button went down (F1 aside, which acts on its release): ends the opening help.
    bool anyPress = false;
    // Every key event of the frame in order, and the text typed (UTF-8).
    std::vector<KeyInput> keys;
    std::string text;
    PointerInput mouse;

    bool has(Command command) const
    {
        for (const CommandInput& c : commands) {
            if (c.command == command)
                return true;
        }
        return false;
    }
};
