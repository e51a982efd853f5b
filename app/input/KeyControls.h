#pragma once

#include "app/input/InputFrame.h"
#include "app/settings/KeyBindings.h"

#include <bitset>
#include <set>
#include <string>
#include <vector>

// The keyboard as one of the game's devices. The window's key callback only records each
// event here; once a frame the game reads the recording into the input frame.
//
// Driving keys (forward, backward, left, right, boost, jump) act every tick they are held; a
// press is also remembered until a tick has taken it, so a tap shorter than a frame still acts.
// Every other key acts when released: a car's upright and camera keys, and the game's own keys
// (Escape, P, F1, Enter, M, B, J, N, F2 to F9) as commands.
class KeyControls {
public:
    KeyControls();

    // The keys of both cars; the defaults until the settings' choice is set.
    void setBindings(const KeyBindings& bindings);
    const KeyBindings& bindings() const { return keys; }

    // What the window's key and character callbacks report (its key codes and actions; a
    // Unicode code point), in the game's keys. Nothing acts here.
    void record(int key, int action);
    void recordText(unsigned codepoint);
    // A scripted keyboard (tests, tools, benchmarks): from now on exactly these keys (the
    // window's codes) are held
    // of those it holds, recorded as the presses and releases a player's fingers would make.
    // Keys recorded otherwise are left as they are.
    void holdOnly(const std::set<int>& keysHeld);

    // Everything recorded since the last read, into the frame: key events and text, commands,
    // any press; and both players' driving for the frame's `input.ticks` ticks, taps latched
    // into the first. While the match does not run (paused), driving presses are dropped:
    // driving keys do nothing then, taps included.
    void read(InputFrame& input, bool matchRuns);

    // Forgets presses not yet taken (the keys held stay held), e.g. at a new match.
    void clearTaps();

    bool held(Key key) const;

private:
    CarControls takeControls(int player);
    bool actionHeld(int player, CarAction action);
    void release(Key key, InputFrame& input) const;

    KeyBindings keys;
    std::vector<KeyInput> recorded;
    std::string text;
    std::bitset<kKeyCodes> down;             // by Key
    std::bitset<kKeyCodes> pressedSinceTick; // driving keys pressed since the last tick took them
    std::bitset<kKeyCodes> scriptedDown;     // the window codes holdOnly holds
};

// The command the game gives a key of its own (Escape, P, F1, ...); false for other keys.
bool gameKeyCommand(Key key, Command& command);
